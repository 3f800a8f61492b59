# Event-log rings built from a list of events.
target_sources(unitsim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LogRingBuilder.h
  ${CMAKE_CURRENT_LIST_DIR}/LogRingBuilder.cpp
)
