# Runs a benchmark briefly, as a test: it passes only when the binary ends
# with status 0, at least one benchmark ran, and no benchmark reported an
# error. A benchmark whose measured work fails says so through
# state.SkipWithError(), after which the binary still ends with status 0;
# a filter that matches no benchmark runs nothing and ends with 0 as well.
# Both are failures here: the report the binary writes in JSON is read, and
# every entry must have run (iterations) without "error_occurred".
#
#   cmake -DBENCH=BINARY -DREPORT=FILE.json -P short_run.cmake [BENCHMARK ARGUMENTS...]
#
# The arguments after the script go to the benchmark unchanged; REPORT is
# the JSON report's file (rewritten by each run).
if(NOT BENCH OR NOT REPORT)
  message(FATAL_ERROR "usage: cmake -DBENCH=BINARY -DREPORT=FILE.json -P short_run.cmake [ARGUMENTS...]")
endif()

# The arguments after "-P short_run.cmake".
set(args "")
set(first 0)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(first GREATER 0 AND i GREATER_EQUAL first)
    list(APPEND args "${CMAKE_ARGV${i}}")
  elseif(first EQUAL 0 AND CMAKE_ARGV${i} STREQUAL "-P")
    math(EXPR first "${i} + 2")
  endif()
endforeach()

file(REMOVE "${REPORT}")
execute_process(COMMAND "${BENCH}" ${args} "--benchmark_out=${REPORT}" --benchmark_out_format=json
  RESULT_VARIABLE rc)
get_filename_component(name "${BENCH}" NAME)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} ${args}: ended with status ${rc}")
endif()
set(none "${name} ${args}: no benchmark ran (does the filter match any?)")
if(NOT EXISTS "${REPORT}")
  message(FATAL_ERROR "${none}")
endif()
file(READ "${REPORT}" report)
# A filter that matches nothing leaves the report empty.
if(report MATCHES "^[ \t\r\n]*$")
  message(FATAL_ERROR "${none}")
endif()
string(JSON count ERROR_VARIABLE bad LENGTH "${report}" benchmarks)
if(bad)
  message(FATAL_ERROR "${name} ${args}: the report ${REPORT} is not the JSON of a run: ${bad}")
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "${none}")
endif()

set(failures "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON run_name GET "${report}" benchmarks ${i} name)
  string(JSON failed ERROR_VARIABLE absent GET "${report}" benchmarks ${i} error_occurred)
  string(JSON iterations ERROR_VARIABLE no_iterations GET "${report}" benchmarks ${i} iterations)
  if(NOT absent AND failed)
    string(JSON why ERROR_VARIABLE no_message GET "${report}" benchmarks ${i} error_message)
    if(no_message)
      set(why "(no message)")
    endif()
    string(APPEND failures "\n  ${run_name}: ${why}")
  elseif(no_iterations OR NOT iterations GREATER 0)
    string(APPEND failures "\n  ${run_name}: ran no iteration")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${name} ${args}: a benchmark failed:${failures}")
endif()
message(STATUS "${name}: ${count} benchmark runs, none failed")
