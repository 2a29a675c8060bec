# Runs one fuzz target for SECONDS from a copy of its seed corpus, with the random seed SEED so
# that a run that finds something can be repeated; fails on any finding.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
file(GLOB seeds ${SEEDS}/*)
file(COPY ${seeds} DESTINATION ${WORK}/corpus)
execute_process(COMMAND ${FUZZER} -seed=${SEED} -max_total_time=${SECONDS} -print_final_stats=1
                        -artifact_prefix=${WORK}/ ${WORK}/corpus
                RESULT_VARIABLE rc ERROR_VARIABLE err)
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${err}")
message(STATUS "seed ${SEED}, ${runs}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzzer finding (status ${rc}); the failing input is in ${WORK}/ (replay: "
                      "${FUZZER} FILE); the same run again, on a copy of ${SEEDS}: "
                      "${FUZZER} -seed=${SEED} -max_total_time=${SECONDS} COPY\n${err}")
endif()
