# The demonstration unit of `unitctl --simulate` and `vestrano --simulate`. Its configuration is
# made with the program's configuration models, so it is a target of its own on top of them
# (the simulated unit itself stays free of Qt).
if(Qt6_FOUND)
  add_library(unitsim_demo STATIC
    ${CMAKE_CURRENT_LIST_DIR}/DemoUnit.h
    ${CMAKE_CURRENT_LIST_DIR}/DemoUnit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoConfig.h
    ${CMAKE_CURRENT_LIST_DIR}/DemoConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoLogWeek.h
    ${CMAKE_CURRENT_LIST_DIR}/DemoLogWeek.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PacedClock.h
    ${CMAKE_CURRENT_LIST_DIR}/PacedClock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StateFile.h
    ${CMAKE_CURRENT_LIST_DIR}/StateFile.cpp
  )
  add_library(Vestrano::simdemo ALIAS unitsim_demo)
  target_link_libraries(unitsim_demo PUBLIC Vestrano::sim PRIVATE Vestrano::config Vestrano::atomicfile)
  vestrano_warnings(unitsim_demo)
endif()
