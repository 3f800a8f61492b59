/*
 * Assembles a file sent as numbered Base64 chunks. Chunk 1 starts a new upload and records its
 * name, type and count. Each later chunk must come next in order with the same name, type and
 * count, and its text is appended. After the last chunk the joined text is decoded and stored
 * under the name, replacing any earlier entry.
 */
#include "sim/modem/CertStore.h"

#include <Poco/Base64Decoder.h>

#include <iterator>
#include <sstream>

namespace sim {

namespace {
constexpr int kMaxChunks = 10;

bool decodeBase64(const std::string& text, std::string& out) {
  // Text whose length is not a multiple of 4 is refused before decoding, so unpadded Base64 fails.
  if (text.size() % 4 != 0) return false;
  try {
    std::istringstream in(text);
    Poco::Base64Decoder decoder(in);
    out.assign(std::istreambuf_iterator<char>(decoder), std::istreambuf_iterator<char>());
    return !decoder.bad();
  } catch (...) {
    return false;
  }
}
}  // namespace

bool CertStore::addChunk(int type, const std::string& name, int k, int n, const std::string& base64) {
  if (n < 1 || n > kMaxChunks || k < 1 || k > n || base64.size() > kMaxChunk || base64.empty()) return false;
  if (k == 1) {
    m_name = name;
    m_type = type;
    m_total = n;
    m_base64.clear();
    m_next = 1;
  } else if (k != m_next || n != m_total || name != m_name || type != m_type) {
    return false;
  }
  m_base64 += base64;
  m_next = k + 1;
  if (k < n) return true;

  StoredCert entry{type, {}};
  bool ok = decodeBase64(m_base64, entry.data);
  if (ok) m_entries[name] = std::move(entry);
  // The upload is reset whether decoding worked or not, so a failed upload must start again from
  // chunk 1.
  m_base64.clear();
  m_next = 1;
  return ok;
}

}  // namespace sim
