# Runs "wib --help" and compares its output and exit code with the expected usage text.
execute_process(COMMAND ${WIB} --help OUTPUT_VARIABLE out RESULT_VARIABLE rc)
file(READ ${EXPECTED} expected)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "wib --help exited with ${rc}, expected 1")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "wib --help printed:\n${out}\nexpected:\n${expected}")
endif()
