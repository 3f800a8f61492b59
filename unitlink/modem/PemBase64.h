// Base64 text of the first PEM block of a file, as the modem's certificate store takes it.
#pragma once

#include <string>

namespace unitlink::modem {

// Reads the file as text, line by line (a CR before the LF stays part of the line), and
// encodes the lines from the first "-----BEGIN " line up to and including the first
// "-----END " line, each followed by one LF. Standard alphabet, "=" padding, no line breaks.
// A file without a "-----BEGIN " line gives an empty text. Throws when the file cannot be
// opened or read.
std::string firstPemBlockBase64(const std::string& path);

}  // namespace unitlink::modem
