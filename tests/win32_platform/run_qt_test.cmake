# Runs a Qt Test program under Wine. What a Windows program prints does not reach the terminal there,
# so the program writes its report into a file, which is printed afterwards; the test fails when the
# program fails or leaves no report (a run that did not happen must never look like one that passed).
# -DEXE=program.exe -DREPORT=file.txt [-DARGS=...]
file(REMOVE "${REPORT}")
# Wine's own helpers (a console host, the desktop) may outlive the program and keep whatever output
# it had open: with pipes that would hold this script until its timeout, so the output goes to a file.
# Under load Wine now and then fails to start a program at all: no report and nothing printed. Such a
# start is tried again, at most twice; a program that started is never run again.
foreach(attempt RANGE 1 3)
    execute_process(COMMAND wine "${EXE}" -o "${REPORT},txt" ${ARGS} RESULT_VARIABLE result
                    OUTPUT_FILE "${REPORT}.out" ERROR_FILE "${REPORT}.out")
    file(SIZE "${REPORT}.out" printed)
    if(EXISTS "${REPORT}" OR printed GREATER 0 OR result EQUAL 0)
        break()
    endif()
    message("Wine did not start ${EXE} (exit: ${result}, nothing printed; attempt ${attempt} of 3)")
endforeach()
if(NOT EXISTS "${REPORT}")
    message(FATAL_ERROR "${EXE} left no report (exit: ${result}): it did not run under Wine")
endif()
file(READ "${REPORT}" report)
message("${report}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXE} failed (exit: ${result})")
endif()
string(REGEX MATCH "Totals: [0-9]+ passed, 0 failed" totals "${report}")
if(totals STREQUAL "")
    message(FATAL_ERROR "${EXE}'s report has no passing totals line")
endif()
