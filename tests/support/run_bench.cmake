# Runs kaisla-bench at its default depth, in the style STYLE when it is
# given. The total node count must equal the bench signature recorded in the
# README ("Bench signature: N" for the classic style, "Strong bench
# signature: N" for the strong one), and every line of the output but the
# rate, Nodes/second, must equal the recorded copy EXPECTED (lines starting
# with # are notes): a change that moves nodes from one position to another
# fails here too.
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

file(STRINGS ${EXPECTED} recorded REGEX "^[^#]")
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" ";" printed "${out}")
list(FILTER printed EXCLUDE REGEX "^Nodes/second")
list(LENGTH recorded recorded_count)
list(LENGTH printed printed_count)
if(NOT recorded_count EQUAL printed_count)
  message(FATAL_ERROR "kaisla-bench ${args} printed ${printed_count} lines besides its rate, ${EXPECTED} records ${recorded_count}")
endif()
math(EXPR last "${recorded_count} - 1")
foreach(i RANGE ${last})
  list(GET recorded ${i} want)
  list(GET printed ${i} got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "kaisla-bench ${args} line ${i}: printed\n  '${got}'\nrecorded in ${EXPECTED}\n  '${want}'")
  endif()
endforeach()
message(STATUS "${label} ${expected} matches, and so do all ${recorded_count} lines")
