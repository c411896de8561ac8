# Runs kaisla-book-check on BOOK inside DIR and compares its report with
# EXPECTED (whose first line is a header) and its exit status with STATUS.
execute_process(COMMAND ${CHECKER} ${BOOK} WORKING_DIRECTORY ${DIR} OUTPUT_VARIABLE out RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
string(FIND "${expected}" "\n" headerEnd)
math(EXPR headerEnd "${headerEnd} + 1")
string(SUBSTRING "${expected}" ${headerEnd} -1 expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "report differs from ${EXPECTED}:\n${out}")
endif()
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}")
endif()
