#include "MockEnvironment.h"

#include <umockdev.h>

#include <cstdio>

namespace hidraw {

// The testbed must exist before umockdev_in_mock_environment() can tell: the preload library
// looks for the testbed folder that umockdev_testbed_new() announces.
MockEnvironment::MockEnvironment() : m_testbed(umockdev_testbed_new()) {
  m_active = m_testbed && umockdev_in_mock_environment();
}

MockEnvironment::~MockEnvironment() {
  if (m_testbed) g_object_unref(m_testbed);  // removes the testbed folder
}

MockEnvironment& MockEnvironment::instance() {
  static MockEnvironment environment;
  return environment;
}

int skipUnlessMocked(const char* program) {
  if (MockEnvironment::instance().active()) return 0;
  std::fprintf(stderr,
               "SKIP: %s needs the umockdev preload library; run it as: umockdev-wrapper %s\n",
               program, program);
  return kSkipExitCode;
}

}  // namespace hidraw
