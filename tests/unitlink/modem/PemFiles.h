// PEM files made with the openssl command-line tool in a fresh temporary folder, removed again
// when the object goes.
#pragma once

#include <cstddef>
#include <string>

class PemFiles {
 public:
  PemFiles();
  ~PemFiles();
  PemFiles(const PemFiles&) = delete;
  PemFiles& operator=(const PemFiles&) = delete;

  const std::string& dir() const { return m_dir; }
  // An Ed25519 private key ("key.pem") and a self-signed certificate for it ("cert.pem").
  std::string key();
  std::string certificate();
  // A certificate whose PEM block is exactly `bytes` long (openssl's own lines, with CRs added
  // before the first line ends when needed); its Base64 text is 4 * ceil(bytes / 3) long.
  std::string certificateOfBlockSize(std::size_t bytes, const std::string& name);
  // Writes a file with this content.
  std::string write(const std::string& name, const std::string& content);

  static std::string read(const std::string& path);

 private:
  std::string makeCertificate(std::size_t sanLength, const std::string& name);

  std::string m_dir;
};
