# Runs json_roundtrip with ARGS (a ;-list) and checks its exit code, its standard output byte for
# byte against the file EXPECTED_OUTPUT (empty when none is given), and its standard error against
# the regular expression EXPECTED_STDERR (empty when none is given).
execute_process(
    COMMAND ${EMULATOR} ${TOOL} ${ARGS}
    RESULT_VARIABLE rc
    OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/roundtrip.out
    ERROR_VARIABLE err)
if(NOT rc STREQUAL EXPECTED_RC)
    message(FATAL_ERROR "exit code ${rc}, expected ${EXPECTED_RC}; stderr: ${err}")
endif()
if(EXPECTED_OUTPUT)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${CMAKE_CURRENT_BINARY_DIR}/roundtrip.out ${EXPECTED_OUTPUT}
        RESULT_VARIABLE different)
    if(different)
        file(READ ${CMAKE_CURRENT_BINARY_DIR}/roundtrip.out got)
        message(FATAL_ERROR "output differs from ${EXPECTED_OUTPUT}:\n${got}")
    endif()
else()
    file(SIZE ${CMAKE_CURRENT_BINARY_DIR}/roundtrip.out size)
    if(NOT size EQUAL 0)
        message(FATAL_ERROR "unexpected output on stdout")
    endif()
endif()
if(EXPECTED_STDERR)
    if(NOT err MATCHES "${EXPECTED_STDERR}")
        message(FATAL_ERROR "stderr '${err}' does not match '${EXPECTED_STDERR}'")
    endif()
elseif(NOT err STREQUAL "")
    message(FATAL_ERROR "unexpected stderr: ${err}")
endif()
