// Keyword catalogue and template codec. (stub: to be implemented)
#include "CUnitLink.h"

void CUnitLink::getKeysList(std::vector<KeywordInfo>& list) { list.clear(); }
int CUnitLink::copyStringDecode(unsigned char*, const unsigned char*) { return -1; }
int CUnitLink::copyStringEncode(char*, unsigned char*, unsigned int) { return 0; }
int CUnitLink::copyStringDecode(unsigned char*, std::size_t, const unsigned char*) { return -1; }
int CUnitLink::copyStringEncode(char*, std::size_t, const unsigned char*, unsigned int) { return -1; }
