# vestrano_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...])
# One executable and one ctest entry per suite.
function(vestrano_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  vestrano_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  # Suites of the unit, simulator and window layers also carry `fast`: what a developer runs on
  # every change (ctest -L fast).
  set(_labels ${T_LABELS})
  if(_labels MATCHES "(^|;)(unit|sim|gui)(;|$)" AND NOT _labels MATCHES "(^|;)(hidraw|fuzz-smoke|packaging)(;|$)")
    list(APPEND _labels fast)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${_labels}" TIMEOUT 120)
endfunction()
