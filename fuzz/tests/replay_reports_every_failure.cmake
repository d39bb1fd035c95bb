# The replay of fuzzing regressions runs every input of its folder, also
# those behind a failing one, names each failing input and fails at the end.
# PROBE is the replay linked with the stand-in target of replay_probe.cpp,
# WORK_DIR a scratch directory.
cmake_policy(SET CMP0054 NEW)

set(folder ${WORK_DIR}/inputs)
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
# In name order: a failure first, a pass between, two more failures of the
# two kinds, a pass at the end.
file(WRITE ${folder}/1-aborts.xml "abort here")
file(WRITE ${folder}/2-passes.xml "fine")
file(WRITE ${folder}/3-exits.xml "exit now")
file(WRITE ${folder}/4-aborts-too.xml "abort again")
file(WRITE ${folder}/5-passes.xml "fine too")

execute_process(COMMAND ${PROBE} ${folder} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the replay passes with failing inputs:\n${all}")
endif()
foreach(name 1-aborts.xml 2-passes.xml 3-exits.xml 4-aborts-too.xml 5-passes.xml)
  if(NOT all MATCHES "replay: ${name} \\(")
    message(FATAL_ERROR "${name} is not replayed:\n${all}")
  endif()
endforeach()
foreach(failure "1-aborts.xml: ended by signal 6 \\(SIGABRT\\)" "3-exits.xml: ended with status 3"
                "4-aborts-too.xml: ended by signal 6 \\(SIGABRT\\)")
  if(NOT all MATCHES "replay: FAILED ${failure}\n")
    message(FATAL_ERROR "the failure \"${failure}\" is not reported:\n${all}")
  endif()
endforeach()
if(all MATCHES "FAILED [^\n]*passes")
  message(FATAL_ERROR "a passing input is reported as failed:\n${all}")
endif()
# The summary at the end names the three, and only them.
string(FIND "${all}" "replay: 5 inputs, 3 failed:\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no summary of 5 inputs with 3 failed:\n${all}")
endif()
string(SUBSTRING "${all}" ${at} -1 summary)
string(REGEX MATCHALL "\n  [^\n]+" listed "${summary}")
list(LENGTH listed count)
if(NOT count EQUAL 3 OR NOT summary MATCHES "\n  1-aborts.xml: [^\n]*\n  3-exits.xml: [^\n]*\n  4-aborts-too.xml: ")
  message(FATAL_ERROR "the summary does not list the three failing inputs in order:\n${summary}")
endif()
