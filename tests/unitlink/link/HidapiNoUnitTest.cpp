// connect through the real hidapi backend on a machine without a unit.
#include <gtest/gtest.h>

#include <string>

#include "CUnitLink.h"
#include "unitlink/Platform.h"

namespace {

// The link is one shared instance, so this test installs its own trace sink and callbacks that
// count every call, and then checks that a failed session left each of them untouched.
TEST(HidapiNoUnit, ConnectFailsAndTouchesNothing) {
  unitlink::setHidBackend(nullptr);
  unitlink::setClock(nullptr);
  std::string traced;
  unitlink::setTraceSink([&](const char* text) { traced += text; });
  int progressCalls = 0, modemCalls = 0;
  CUnitLink& link = CUnitLink::getInstance();
  link.setProgressCallback([&](int) { ++progressCalls; });
  link.setModemCallback([&](bool, const char*, int) { ++modemCalls; });

  // With no unit attached, both connect modes must fail.
  EXPECT_FALSE(link.connect(false));
  EXPECT_FALSE(link.connect(true));

  // The buffer is prefilled with 0x33 so the comparison after the failed read shows that
  // readBinary wrote nothing into it.
  std::vector<unsigned char> out(16, 0x33);
  EXPECT_FALSE(link.readBinary(0xE000, 16, out));
  EXPECT_EQ(out, std::vector<unsigned char>(16, 0x33));
  EXPECT_EQ(progressCalls, 0);
  EXPECT_EQ(modemCalls, 0);
  EXPECT_TRUE(traced.empty());

  // The lambdas capture locals by reference, so they are removed before those locals go out of
  // scope.
  link.setProgressCallback({});
  link.setModemCallback({});
  unitlink::setTraceSink(nullptr);
}

}  // namespace
