# Who sets the C library's heap thresholds: the command euer2016 keeps freed
# heap for its next request (trim threshold 64 MB, blocks up to 32 MB from
# the heap) unless the environment sets the threshold itself; a program that
# embeds the host library and does not ask for it keeps the C library's own
# settings. Each program runs with a preloaded probe that logs its mallopt()
# calls ("PARAMETER VALUE"; glibc's M_TRIM_THRESHOLD is -1, M_MMAP_THRESHOLD -3).
#
# Arguments: CLI, EMBED (the embedding example), MODULE, PROBE, SOURCE_DIR, WORK_DIR.

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/out)
set(decl ${SOURCE_DIR}/examples/euer2016_einzelunternehmen.xml)
# The probe comes before the C library's mallopt() and, in a sanitizer
# build, before the sanitizer's, which is then told not to mind that it does
# not come first.
set(asan_options "verify_asan_link_order=0")
if(DEFINED ENV{ASAN_OPTIONS} AND NOT "$ENV{ASAN_OPTIONS}" STREQUAL "")
  set(asan_options "$ENV{ASAN_OPTIONS}:${asan_options}")
endif()

# name | environment ("," between settings, "-" none) | expected log ("-" no call) | program and arguments
set(cases
  "the command checking|-|-3 33554432\n-1 67108864\n|${CLI} check ${decl}"
  "the command writing|-|-3 33554432\n-1 67108864\n|${CLI} write ${decl} -o ${WORK_DIR}/out/block.xml"
  "the command, trim threshold of the environment|MALLOC_TRIM_THRESHOLD_=1048576|-|${CLI} check ${decl}"
  "the command, trim threshold in the tunables|GLIBC_TUNABLES=glibc.malloc.trim_threshold=1048576|-|${CLI} check ${decl}"
  "a program that embeds the library|-|-|${EMBED} ${MODULE} ${decl} ${WORK_DIR}/out"
)

set(failures "")
set(n 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 environment)
  list(GET fields 2 expected)
  list(GET fields 3 command)
  math(EXPR n "${n} + 1")
  set(log ${WORK_DIR}/mallopt-${n}.log)
  set(env LD_PRELOAD=${PROBE} MALLOPT_PROBE_LOG=${log} ASAN_OPTIONS=${asan_options})
  if(NOT environment STREQUAL "-")
    string(REPLACE "," ";" more "${environment}")
    list(APPEND env ${more})
  endif()
  separate_arguments(args UNIX_COMMAND "${command}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${args}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  set(got "-")
  if(EXISTS ${log})
    file(READ ${log} got)
  endif()
  if(NOT rc EQUAL 0)
    string(APPEND failures "${name}: exit ${rc}: ${err}\n")
  elseif(NOT got STREQUAL expected)
    string(APPEND failures "${name}: mallopt calls \"${got}\", expected \"${expected}\"\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
