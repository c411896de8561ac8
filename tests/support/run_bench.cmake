# Runs kaisla-bench at its default depth, in the style STYLE when it is
# given, and compares the total node count with the bench signature recorded
# in the README: "Bench signature: N" for the classic style, "Strong bench
# signature: N" for the strong one.
if(STYLE STREQUAL "strong")
  set(label "Strong bench signature")
  set(args --style strong)
else()
  set(label "Bench signature")
  set(args)
endif()
file(STRINGS ${README} signature_line REGEX "^${label}: [0-9]+")
string(REGEX MATCH "[0-9]+" expected "${signature_line}")
if(expected STREQUAL "")
  message(FATAL_ERROR "no '${label}: N' line in ${README}")
endif()
execute_process(COMMAND ${BENCH} ${args} OUTPUT_VARIABLE out RESULT_VARIABLE status)
string(REGEX MATCH "Nodes searched: ([0-9]+)" _ "${out}")
if(NOT status EQUAL 0 OR NOT CMAKE_MATCH_1 STREQUAL expected)
  message(FATAL_ERROR "${label}: the README records ${expected}, kaisla-bench ${args} counted '${CMAKE_MATCH_1}' (status ${status})")
endif()
message(STATUS "${label} ${expected} matches")
