# Runs the engine on one golden protocol case in a fresh folder: <case>.in on
# standard input (and <case>.book as book.txt when the case has one), then
# standard output and logfile.txt compared byte for byte with <case>.out and
# <case>.log.
#
#   cmake -DKAISLA=<engine> -DCASE=<folder>/<name> -DWORK=<scratch folder> -P run_golden.cmake
#
# With the environment variable KAISLA_GOLDEN_UPDATE=1 the expected files are
# rewritten from this run instead (read every changed line before committing).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(EXISTS ${CASE}.book)
  file(COPY_FILE ${CASE}.book ${WORK}/book.txt)
endif()
execute_process(COMMAND ${KAISLA} WORKING_DIRECTORY ${WORK} INPUT_FILE ${CASE}.in OUTPUT_FILE ${WORK}/stdout.txt
                ERROR_FILE ${WORK}/stderr.txt RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "kaisla ended with status '${status}' on ${CASE}.in")
endif()

if("$ENV{KAISLA_GOLDEN_UPDATE}" STREQUAL "1")
  file(COPY_FILE ${WORK}/stdout.txt ${CASE}.out)
  file(COPY_FILE ${WORK}/logfile.txt ${CASE}.log)
  message(STATUS "rewrote ${CASE}.out and ${CASE}.log")
  return()
endif()

find_program(DIFF diff)
set(failed "")
foreach(pair "stdout.txt;out" "logfile.txt;log")
  list(GET pair 0 produced)
  list(GET pair 1 extension)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${produced} ${CASE}.${extension}
                  RESULT_VARIABLE differs)
  if(differs)
    list(APPEND failed ${extension})
    if(DIFF)
      execute_process(COMMAND ${DIFF} -u --text ${CASE}.${extension} ${WORK}/${produced} OUTPUT_VARIABLE shown)
      message("${CASE}.${extension} differs from this run:\n${shown}")
    endif()
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "golden case ${CASE}: ${failed} differ (this run's files are in ${WORK})")
endif()
