# Runs the layer check over ROOT and fails unless it exits with STATUS and prints exactly the
# lines of EXPECTED (nothing when EXPECTED is not given).
execute_process(COMMAND ${CHECKER} ${ROOT} RESULT_VARIABLE status OUTPUT_VARIABLE output)
set(expected "")
if(EXPECTED)
  file(READ ${EXPECTED} expected)
endif()
if(NOT status STREQUAL STATUS OR NOT output STREQUAL expected)
  message(FATAL_ERROR "check_layers ${ROOT}: exit status ${status}, expected ${STATUS}\n"
                      "printed:\n${output}\nexpected:\n${expected}")
endif()
