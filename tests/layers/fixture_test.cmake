# Runs the layer check on the fixture tree: it must fail and name exactly the offending
# includes of expected-report.txt, and none of the allowed ones.
execute_process(COMMAND "${KR_PYTHON}" "${KR_CHECK}" "${KR_FIXTURES}/platform"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
file(READ "${KR_FIXTURES}/expected-report.txt" expected)
if(NOT result EQUAL 1)
  message(FATAL_ERROR "the layer check exited with '${result}' on the fixture tree, not 1:\n${output}${error}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the layer check reported:\n${output}\nexpected:\n${expected}")
endif()
