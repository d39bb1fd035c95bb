# A run that the memory does not suffice for says so and ends with exit
# status 2, wherever the memory runs out: check and print of an example,
# in text and with --json, under an address-space limit (prlimit --as) that
# rises in steps of STEP_KB from the lowest at which the command's main runs
# (the lowest at which "euer2016 --help" ends with 0 or 2: below it the
# loader or the libraries' start-up code fails, before the command begins)
# up to the first limit at which the run goes through. At every step the run
# exits 0, or exits 2 with "ran out of memory" on stderr (and with --json one
# document on stdout whose failure says it) and leaves no PDF file behind;
# never an abort, another status or a text that blames the declaration.
#
# No part of the command runs a set-up in the C library's once-function
# (std::call_once): unwinding a std::bad_alloc through it needs the unwinder
# library loaded anew, which a process out of memory cannot do.
#
# Arguments: CLI, MODULE, NM, PRLIMIT, SOURCE_DIR, WORK_DIR, STEP_KB.

cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(failures "")

# The command, the module and the host's libraries beside it.
get_filename_component(lib_dir ${MODULE} DIRECTORY)
file(GLOB libraries ${lib_dir}/libravo_*.so)
foreach(object ${CLI} ${MODULE} ${libraries})
  execute_process(COMMAND ${NM} -D --undefined-only ${object} OUTPUT_VARIABLE imported RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT imported MATCHES "@GLIBC_")
    message(FATAL_ERROR "nm did not list the imported symbols of ${object}: exit ${rc}")
  endif()
  if(imported MATCHES "pthread_once|__once_proxy")
    string(APPEND failures "${object} calls the C library's once-function (std::call_once)\n")
  endif()
endforeach()

set(declaration ${SOURCE_DIR}/examples/euer2016_einzelunternehmen.xml)
# Far above what a run of the example needs; a sweep that reaches it failed.
math(EXPR ceiling_kb "1024 * 1024")

function(run_limited kb out_rc out_out out_err)
  math(EXPR bytes "${kb} * 1024")
  execute_process(COMMAND ${PRLIMIT} --as=${bytes} ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_rc} "${rc}" PARENT_SCOPE)
  set(${out_out} "${out}" PARENT_SCOPE)
  set(${out_err} "${err}" PARENT_SCOPE)
endfunction()

# The floor: the lowest limit at which main runs.
set(floor_kb 16384)
while(TRUE)
  run_limited(${floor_kb} rc out err ${CLI} --help)
  if(rc EQUAL 0 OR rc EQUAL 2)
    break()
  endif()
  math(EXPR floor_kb "${floor_kb} + ${STEP_KB}")
  if(floor_kb GREATER ceiling_kb)
    message(FATAL_ERROR "euer2016 --help did not run under any limit up to ${ceiling_kb} KiB: exit ${rc}: ${err}")
  endif()
endwhile()

# subcommand | --json or "" : each swept from the floor up to its success.
set(sweeps "check|" "check|--json" "print|" "print|--json")
set(summary "")
foreach(sweep IN LISTS sweeps)
  string(REPLACE "|" ";" fields "${sweep}")
  list(GET fields 0 subcommand)
  list(LENGTH fields n)
  set(json "")
  if(n GREATER 1)
    list(GET fields 1 json)
  endif()
  set(pdf ${WORK_DIR}/${subcommand}${json}.pdf)
  set(args ${subcommand} ${declaration})
  if(subcommand STREQUAL "print")
    list(APPEND args -o ${pdf})
  endif()
  if(json)
    list(APPEND args --json)
  endif()
  set(kb ${floor_kb})
  set(refused 0)
  while(TRUE)
    file(REMOVE ${pdf})
    run_limited(${kb} rc out err ${CLI} ${args})
    set(at "${subcommand} ${json} under ${kb} KiB")
    if(rc EQUAL 0)
      if(subcommand STREQUAL "print" AND NOT EXISTS ${pdf})
        string(APPEND failures "${at}: exit 0 but no PDF file\n")
      endif()
      break()
    endif()
    math(EXPR refused "${refused} + 1")
    if(NOT rc EQUAL 2)
      string(APPEND failures "${at}: exit ${rc}, expected 0 or 2; stderr: ${err}\n")
    elseif(NOT err MATCHES "^euer2016: [^\n]*ran out of memory" AND NOT err MATCHES "\neuer2016: [^\n]*ran out of memory")
      string(APPEND failures "${at}: stderr does not say that the run ran out of memory: ${err}\n")
    elseif(subcommand STREQUAL "print" AND EXISTS ${pdf})
      string(APPEND failures "${at}: a failed print left the PDF file behind\n")
    elseif(json)
      string(JSON checked ERROR_VARIABLE bad GET "${out}" checked)
      string(JSON failure ERROR_VARIABLE bad_failure GET "${out}" failure)
      if(bad OR bad_failure)
        string(APPEND failures "${at}: stdout holds no document with a failure: ${out}\n")
      elseif(NOT failure MATCHES "ran out of memory")
        string(APPEND failures "${at}: the document's failure does not say that the run ran out of memory: ${failure}\n")
      endif()
    endif()
    math(EXPR kb "${kb} + ${STEP_KB}")
    if(kb GREATER ceiling_kb)
      string(APPEND failures "${subcommand} ${json}: no run went through under any limit up to ${ceiling_kb} KiB\n")
      break()
    endif()
  endwhile()
  # A sweep whose first step already goes through met no shortage at all.
  if(refused EQUAL 0)
    string(APPEND failures "${subcommand} ${json}: went through at the floor (${floor_kb} KiB), no step ran out of memory\n")
  endif()
  string(APPEND summary "${subcommand} ${json}: ${refused} limits out of memory from ${floor_kb} KiB, through at ${kb} KiB\n")
endforeach()
message(STATUS "${summary}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
