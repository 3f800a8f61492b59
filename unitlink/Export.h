#pragma once

// Symbols of libunitlink that a host may use; everything else stays hidden.
#define UNITLINK_API __attribute__((visibility("default")))
