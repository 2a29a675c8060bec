# Runs the tgdelta-calc binary as a script would: exact standard output and exit status.
# CALC_COMMAND_FILE sets CALC: the program, behind the emulator of a cross build.
include(${CALC_COMMAND_FILE})
function(expect_run expected_out expected_rc)
  execute_process(COMMAND ${CALC} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT "${out}" STREQUAL "${expected_out}" OR NOT "${rc}" STREQUAL "${expected_rc}")
    message(FATAL_ERROR "tgdelta-calc ${ARGN}:\n got [${out}] status ${rc}\n want [${expected_out}] status ${expected_rc}\n stderr: ${err}")
  endif()
endfunction()

set(TAB "\t")
expect_run("123.40${TAB}161.4\n" 0 1.234 1000)
# Two empty readings (a function would drop empty arguments, so run it directly).
execute_process(COMMAND ${CALC} "" "" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT "${out}" STREQUAL "error${TAB}Floating point division by zero.\n" OR NOT rc EQUAL 1)
  message(FATAL_ERROR "empty readings: got [${out}] status ${rc}")
endif()
expect_run("-1.57${TAB}1613.8\n" 0 -0.5 100)
expect_run("0.00${TAB}1613.8\n" 0 - 100)
expect_run("-1.57${TAB}161.4\n" 0 --r4 318.3 -- -0.5 100)
expect_run("12.34${TAB}15.8\n" 0 --co 49.71 --r4 318.3 1.234 1000)
expect_run("1.20${TAB}161.4${TAB}819A99999919${TAB}885F29CB6021\n" 0 --raw 0.012 1000)
expect_run("error${TAB}\"1.5-2\" is not a number.\n" 1 1.5-2 100)
# Usage errors: nothing on standard output, status 2.
expect_run("" 2 1.234)
expect_run("" 2 --co 50 1 1)
expect_run("" 2 --r4 1 1)
expect_run("" 2 --frobnicate 1 1)
expect_run("" 2 --batch 1 1)
expect_run("" 2 1 2 3)

# Batch from standard input.
file(WRITE ${WORK}/batch_in.txt "0.012\t1000\n\t\n1.234\t1000\t1.234\t1000\r\n")
execute_process(COMMAND ${CALC} --batch INPUT_FILE ${WORK}/batch_in.txt
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
set(want "1.20${TAB}161.4\nerror${TAB}Floating point division by zero.\n123.40${TAB}161.4\n")
if(NOT "${out}" STREQUAL "${want}" OR NOT rc EQUAL 1)
  message(FATAL_ERROR "batch: got [${out}] status ${rc}")
endif()

execute_process(COMMAND ${CALC} --help OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "SYNOPSIS")
  message(FATAL_ERROR "--help: status ${rc}")
endif()
