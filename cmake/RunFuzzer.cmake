# The test of one fuzz target: cmake -DFUZZER=program -DWORK=folder -DSECONDS=n -P RunFuzzer.cmake
# Writes the target's seeds into WORK/seeds (afresh), then runs it for SECONDS seconds over WORK/corpus
# (kept from run to run: what the target found interesting before is tried again) and the seeds. A
# crash, a leak, a sanitizer report, a timeout or running out of memory fails the test; the input that
# did it is left in WORK.

foreach(variable FUZZER WORK SECONDS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "RunFuzzer: ${variable} not given")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK}/seeds)
file(MAKE_DIRECTORY ${WORK}/seeds ${WORK}/corpus)
execute_process(COMMAND ${FUZZER} -write_seeds=${WORK}/seeds RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "RunFuzzer: ${FUZZER} could not write its seeds (${result})")
endif()
file(GLOB seeds ${WORK}/seeds/*)
if(NOT seeds)
  message(FATAL_ERROR "RunFuzzer: ${FUZZER} wrote no seeds")
endif()

# A fixed seed makes the short run the same every time (longer runs by hand explore further).
execute_process(COMMAND ${FUZZER} -seed=1 -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
                        -print_final_stats=1 -artifact_prefix=${WORK}/ ${WORK}/corpus ${WORK}/seeds
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "RunFuzzer: ${FUZZER} failed (${result}); the input that did it is in ${WORK}")
endif()
