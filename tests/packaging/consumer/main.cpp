// Calls the installed library: its version, the keyword catalogue and the template codec.
#include <unitlink/CUnitLink.h>

#include <cstdio>
#include <cstring>
#include <vector>

static_assert(UNITLINK_VERSION_NUMBER >= UNITLINK_MAKE_VERSION(1, 0, 0), "version macros");

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], UNITLINK_VERSION) != 0) {
    std::fprintf(stderr, "headers say %s, expected %s\n", UNITLINK_VERSION, argv[1]);
    return 1;
  }
  CUnitLink& link = CUnitLink::getInstance();
  std::vector<KeywordInfo> keys;
  link.getKeysList(keys);
  unsigned char stored[16] = {};
  const int n =
      link.copyStringDecode(stored, sizeof stored, reinterpret_cast<const unsigned char*>("%tpnum"));
  // "%tpnum" is stored as the key mark 0xFF and its code 0x11.
  if (keys.empty() || n != 3 || stored[0] != 0xFF || stored[1] != 0x11) {
    std::fprintf(stderr, "unexpected: %zu keywords, decode %d -> %02X %02X\n", keys.size(), n, stored[0],
                 stored[1]);
    return 1;
  }
  std::printf("unitlink %s: %zu keywords, %%tpnum -> FF 11\n", UNITLINK_VERSION, keys.size());
  return 0;
}
