// Test entry for the emulated hidraw suites: skips (exit 77) unless the umockdev preload
// library is in effect, so a machine without it reports the suite as skipped, not failed.
#include <gtest/gtest.h>

#include "MockEnvironment.h"

int main(int argc, char** argv) {
  if (int skip = hidraw::skipUnlessMocked(argv[0])) return skip;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
