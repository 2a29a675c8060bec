# Runs PROGRAM and checks its exit status and its output together: a program that prints the
# expected message and then aborts fails (so does one that ends with another status).
#   -DPROGRAM=path    the program, run without arguments
#   -DSTATUS=n        the exit status it must end with
#   -DOUTPUT=regex    what its standard output and error output together must match
#   -DUNSET=A|B       environment variables removed for the run (optional)
#   -DSET=A=1|B=2     environment variables set for the run (optional)
#   -DSECONDS=n       how long it may run (optional, 30)
# The environment is changed here rather than through `cmake -E env`, which reports a child
# killed by a signal as status 1.
if(NOT DEFINED SECONDS)
  set(SECONDS 30)
endif()
string(REPLACE "|" ";" unset "${UNSET}")
foreach(name IN LISTS unset)
  unset(ENV{${name}})
endforeach()
string(REPLACE "|" ";" set "${SET}")
foreach(assignment IN LISTS set)
  string(FIND "${assignment}" "=" eq)
  string(SUBSTRING "${assignment}" 0 ${eq} name)
  math(EXPR from "${eq} + 1")
  string(SUBSTRING "${assignment}" ${from} -1 value)
  set(ENV{${name}} "${value}")
endforeach()

execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT ${SECONDS})
if(NOT "${rc}" STREQUAL "${STATUS}")
  message(FATAL_ERROR "${PROGRAM} ended with [${rc}], not ${STATUS}\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT "${out}${err}" MATCHES "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM}: no [${OUTPUT}] in its output\nstdout: ${out}\nstderr: ${err}")
endif()
message(STATUS "${PROGRAM}: status ${rc}, output as expected")
