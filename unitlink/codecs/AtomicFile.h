// Replaces a file as a whole: the content goes to a temporary file in the same folder, is
// flushed to disk and renamed over the target, so a failed write leaves the old file intact.
#pragma once

#include <string>

namespace unitlink::codecs {

bool writeFileAtomically(const std::string& path, const std::string& content);

}  // namespace unitlink::codecs
