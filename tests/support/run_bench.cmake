# Runs kaisla-bench at its default depth and compares the total node count
# with the bench signature recorded in the README.
file(STRINGS ${README} signature_line REGEX "^Bench signature: [0-9]+")
string(REGEX MATCH "[0-9]+" expected "${signature_line}")
if(expected STREQUAL "")
  message(FATAL_ERROR "no 'Bench signature: N' line in ${README}")
endif()
execute_process(COMMAND ${BENCH} OUTPUT_VARIABLE out RESULT_VARIABLE status)
string(REGEX MATCH "Nodes searched: ([0-9]+)" _ "${out}")
if(NOT status EQUAL 0 OR NOT CMAKE_MATCH_1 STREQUAL expected)
  message(FATAL_ERROR "bench signature: the README records ${expected}, kaisla-bench counted '${CMAKE_MATCH_1}' (status ${status})")
endif()
message(STATUS "bench signature ${expected} matches")
