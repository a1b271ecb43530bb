# Runs one libFuzzer target for RUNS inputs (at most SECONDS), starting from the kept
# corpus (seed formulas and every input that once failed; libFuzzer runs
# them all first). Fails when the fuzzer finds a crash, a leak, an undefined
# operation or an input slower than the per-input timeout.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -max_total_time=${SECONDS} -max_len=128 -timeout=10 -rss_limit_mb=2048
          -dict=${DICT} -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${CORPUS}
  RESULT_VARIABLE fuzz_result
  ERROR_VARIABLE fuzz_log)
message("${fuzz_log}")
if(NOT fuzz_result EQUAL 0)
  message(FATAL_ERROR "the fuzzer failed (${fuzz_result}); the failing input is in ${WORK}/artifacts")
endif()
# libFuzzer ends with "Done N runs in S second(s)".
string(REGEX MATCH "Done ([0-9]+) runs" done "${fuzz_log}")
if(NOT done OR CMAKE_MATCH_1 LESS MIN_RUNS)
  message(FATAL_ERROR "the fuzzer covered ${CMAKE_MATCH_1} inputs, fewer than ${MIN_RUNS}")
endif()
message(STATUS "fuzzed ${CMAKE_MATCH_1} inputs")
