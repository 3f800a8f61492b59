/*
 * Makes PEM files for tests by running the openssl command-line tool into a private temporary
 * folder, which the destructor removes with everything in it. The Ed25519 key is generated on
 * first use and reused for every certificate. certificateOfBlockSize generates certificates again
 * and again, changing the length of the subjectAltName name, until the PEM text can be padded with
 * CRs to exactly the size asked for. It then writes that padded text back under the same name.
 */
#include "PemFiles.h"

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {
void run(const std::string& command) {
  // stderr is discarded, and any nonzero exit status throws. A missing or failing openssl
  // therefore stops the test instead of leaving a file missing.
  if (std::system((command + " 2>/dev/null").c_str()) != 0) throw std::runtime_error("failed: " + command);
}
}  // namespace

PemFiles::PemFiles() {
  std::string pattern = (fs::temp_directory_path() / "modem-pem-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern ends up holding the path of the folder it
  // created.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  m_dir = pattern;
}

PemFiles::~PemFiles() {
  // Errors are swallowed because a destructor must not throw.
  std::error_code ignored;
  fs::remove_all(m_dir, ignored);
}

std::string PemFiles::key() {
  std::string path = m_dir + "/key.pem";
  // The key is made only once per folder, so every certificate is signed with the same key.
  if (!fs::exists(path)) run("openssl genpkey -algorithm ed25519 -out '" + path + "'");
  return path;
}

std::string PemFiles::makeCertificate(std::size_t sanLength, const std::string& name) {
  std::string path = m_dir + "/" + name;
  // The length of the DNS name is the only thing varied, and it is what lets
  // certificateOfBlockSize steer the file size.
  run("openssl req -x509 -key '" + key() + "' -subj /CN=unit -set_serial 1 -days 1 -addext subjectAltName=DNS:" +
      std::string(sanLength, 'a') + " -out '" + path + "'");
  return path;
}

std::string PemFiles::certificate() { return makeCertificate(8, "cert.pem"); }

std::string PemFiles::certificateOfBlockSize(std::size_t bytes, const std::string& name) {
  std::size_t san = 1;
  for (int attempt = 0; attempt < 12; ++attempt) {
    std::string path = makeCertificate(san, name);
    std::string text = read(path);
    std::size_t lines = std::size_t(std::count(text.begin(), text.end(), '\n'));
    // Each '\n' can take one '\r' before it, so the sizes this text can reach run from text.size()
    // to text.size() + lines. For example, 1000 bytes with 20 lines can become anything from 1000
    // to 1020.
    if (text.size() <= bytes && bytes <= text.size() + lines) {
      std::size_t crs = bytes - text.size();
      std::string out;
      for (char c : text) {
        // The needed CRs go before the first crs line ends; later lines keep a bare LF.
        if (c == '\n' && crs > 0) {
          out.push_back('\r');
          --crs;
        }
        out.push_back(c);
      }
      return write(name, out);
    }
    // Three more DER bytes give four more Base64 characters; aim at the middle of the window.
    long target = long(bytes) - long(lines) / 2;
    // The size gap is scaled by 3/4 because Base64 grows by 4 characters for every 3 bytes. With a
    // target of 1200 and a text of 1100, the name grows by 75.
    long step = (target - long(text.size())) * 3 / 4;
    // A zero step is forced to 1 so each attempt changes the size, and the name never drops below
    // one character.
    san = std::size_t(std::max(1L, long(san) + (step == 0 ? 1 : step)));
  }
  // After 12 attempts without a reachable size, it gives up.
  throw std::runtime_error("no certificate of that size");
}

std::string PemFiles::write(const std::string& name, const std::string& content) {
  std::string path = m_dir + "/" + name;
  // Binary mode writes the content byte for byte, so added CRs are not translated.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string PemFiles::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
