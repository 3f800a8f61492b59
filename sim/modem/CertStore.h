// The simulated modem's certificate store: AT^SSLMNG chunks of Base64 text assembled per file
// name and kept decoded, so tests can compare an entry with the PEM file it came from.
#pragma once

#include <map>
#include <string>

namespace sim {

struct StoredCert {
  int type = 0;      // 0 certificate, 1 CA certificate, 2 private key
  std::string data;  // decoded bytes
};

class CertStore {
 public:
  static constexpr std::size_t kMaxChunk = 1024;

  // One chunk k of n for a file. False (nothing changes) on a chunk out of order, an
  // oversized chunk or, for the last chunk, Base64 that does not decode.
  bool addChunk(int type, const std::string& name, int k, int n, const std::string& base64);

  const std::map<std::string, StoredCert>& entries() const { return m_entries; }
  // Chunks of the upload in progress so far.
  int pendingChunks() const { return m_next - 1; }

 private:
  std::string m_name;
  int m_type = 0;
  int m_next = 1;
  int m_total = 0;
  std::string m_base64;
  std::map<std::string, StoredCert> m_entries;
};

}  // namespace sim
