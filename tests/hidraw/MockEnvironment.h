// The process's umockdev testbed: a private /sys, udev database and /dev that the preload
// library shows to this process (hidapi and libudev included). It only takes effect when the
// process runs under umockdev-wrapper; callers check active() first and skip otherwise.
#pragma once

typedef struct _UMockdevTestbed UMockdevTestbed;

namespace hidraw {

// Exit code that ctest counts as skipped (SKIP_RETURN_CODE).
constexpr int kSkipExitCode = 77;

class MockEnvironment {
 public:
  static MockEnvironment& instance();

  bool active() const { return m_active; }
  UMockdevTestbed* testbed() const { return m_testbed; }

  MockEnvironment(const MockEnvironment&) = delete;
  MockEnvironment& operator=(const MockEnvironment&) = delete;

 private:
  MockEnvironment();
  ~MockEnvironment();

  UMockdevTestbed* m_testbed = nullptr;
  bool m_active = false;
};

// Prints why and returns kSkipExitCode when the testbed is not in effect, else 0.
int skipUnlessMocked(const char* program);

}  // namespace hidraw
