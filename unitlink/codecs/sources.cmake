# The members of CUnitLink (the text file ones take the library lock).
target_sources(unitlink PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TemplateMembers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextConfig.cpp
)
# The codecs themselves hold no state and touch no unit: the program reads and writes its
# configuration files through them directly, so that a file never waits behind a device job.
target_sources(unitlink_internal PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConfigKeyTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneralList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberScanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaceholderTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemplateCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransponderRecord.cpp
)

# The one atomic file writer: a target of its own, so that the program, unitctl and the demo unit
# replace files the same way as the library does without it being part of the library's interface.
add_library(atomicfile STATIC ${CMAKE_CURRENT_LIST_DIR}/AtomicFile.cpp)
add_library(Vestrano::atomicfile ALIAS atomicfile)
set_target_properties(atomicfile PROPERTIES CXX_VISIBILITY_PRESET hidden)
target_include_directories(atomicfile PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
vestrano_warnings(atomicfile)
target_link_libraries(unitlink PRIVATE atomicfile)
target_link_libraries(unitlink_internal PRIVATE atomicfile)
