#pragma once

// Symbols of libunitlink that a host may use; everything else stays hidden. UNITLINK_LOCAL keeps
// a member of an exported class (its private helpers) out of the library's interface.
#define UNITLINK_API __attribute__((visibility("default")))
#define UNITLINK_LOCAL __attribute__((visibility("hidden")))
