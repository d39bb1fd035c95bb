# The short-run check (short_run.cmake) on a probe of benchmarks that pass
# and fail: it passes only when something ran and nothing failed, and names
# what failed.
# PROBE is the probe's binary, CHECK the check's script, WORK_DIR a scratch directory.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# arguments of the benchmark | exit status of the check (0 or 1) | regular expression of its output (one blank
# for every run of blanks and line breaks)
set(cases
  "--benchmark_filter=^BM_Runs/|0|short_run_probe: 1 benchmark runs, none failed"
  "--benchmark_filter=^BM_Runs/ --benchmark_repetitions=2|0|short_run_probe: [0-9]+ benchmark runs, none failed"
  "--benchmark_filter=^BM_FailsBeforeRunning$|1|a benchmark failed: BM_FailsBeforeRunning: the service could not be loaded"
  "--benchmark_filter=^BM_FailsAfterRunning/|1|a benchmark failed: BM_FailsAfterRunning/iterations:3: the command ended with status 2"
  "--benchmark_filter=BM_|1|a benchmark failed: BM_FailsBeforeRunning: the service could not be loaded BM_FailsAfterRunning/iterations:3: the command"
  "--benchmark_filter=^BM_NoSuch$|1|--benchmark_filter=\\^BM_NoSuch\\$: no benchmark ran"
  "--benchmark_no_such_option|1|--benchmark_no_such_option: ended with status 1")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 arguments)
  list(GET fields 1 want_rc)
  list(GET fields 2 want)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DBENCH=${PROBE} -DREPORT=${WORK_DIR}/report.json -P ${CHECK} ${arguments}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps the lines of a failure's message: blanks and line breaks match each other.
  string(REGEX REPLACE "[ \t\n]+" " " said "${out}${err}")
  if(NOT rc EQUAL want_rc OR NOT said MATCHES "${want}")
    message(FATAL_ERROR "short run ${arguments}: exit ${rc} (expected ${want_rc}), output:\n${out}${err}\n"
      "expected to match: ${want}")
  endif()
endforeach()
