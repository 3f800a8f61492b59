# Event-log rings built from a list of events, and the demo unit's log.
target_sources(sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LogRingBuilder.h
  ${CMAKE_CURRENT_LIST_DIR}/LogRingBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DemoLog.h
  ${CMAKE_CURRENT_LIST_DIR}/DemoLog.cpp
)
