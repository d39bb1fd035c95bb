# One JSON document however JSON is asked for: every spelling that the
# option parser takes for the flag --json (before or after the subcommand)
# gives, for a run that goes through, a refused run (refused by the command
# line's parser, before it or after it), --version and --help, exactly one
# JSON document on stdout, with the exit status and stderr of the same run
# without JSON; --version and --help put their text in it. A spelling that
# asks for text gives what the run gives without --json.
#
# Arguments: CLI, PYTHON, SOURCE_DIR, WORK_DIR.

set(small ${SOURCE_DIR}/examples/small-business-full.xml)
file(MAKE_DIRECTORY ${WORK_DIR})

# The runs: name | arguments, SPELLING where the spelling goes ("." for ";")
# | the member of the document and its value (a regular expression).
set(runs
  "ok run|check ${small} SPELLING|checked|^ON$"
  "ok run, spelling first|SPELLING info|types|."
  "refused after the parser|check missing.xml SPELLING|failure.step|^read$"
  "refused by the parser|SPELLING write ${small} --bogus|failure.step|^usage$"
  "refused before the parser|foo SPELLING|failure.reason|^unknown subcommand 'foo'"
  "version|SPELLING --version|version|^euer2016 [0-9.]+\nmodule "
  "help|SPELLING --help|usage|\nSubcommands:\n"
  "help of a subcommand|print --help SPELLING|usage|^Read and process a declaration, then print it"
)
set(json_spellings "--json" "--json=true" "--json=1" "--json=5" "--json=yes" "--json=on" "--json=TRUE" "--json="
  "--json=false --json")
set(text_spellings "--json=false" "--json=0" "--json=no" "--json=off" "--json --json=false")

function(run argtext)
  separate_arguments(args UNIX_COMMAND "${argtext}")
  execute_process(COMMAND ${CLI} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Whether the text is exactly one JSON document (nothing before or after it).
function(one_document text result)
  set(${result} OFF PARENT_SCOPE)
  file(WRITE ${WORK_DIR}/document.json "${text}")
  execute_process(COMMAND ${PYTHON} -c "import json, sys; json.loads(sys.stdin.read())"
    INPUT_FILE ${WORK_DIR}/document.json RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    set(${result} ON PARENT_SCOPE)
  endif()
endfunction()

set(failures "")
foreach(entry IN LISTS runs)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 argtext)
  list(GET fields 2 member)
  list(GET fields 3 pattern)
  string(REPLACE "." ";" path "${member}")
  string(REPLACE "SPELLING" "" plain_args "${argtext}")
  run("${plain_args}")
  set(plain_rc "${rc}")
  set(plain_out "${out}")
  set(plain_err "${err}")
  foreach(spelling IN LISTS json_spellings)
    string(REPLACE "SPELLING" "${spelling}" args "${argtext}")
    run("${args}")
    one_document("${out}" one)
    set(value "")
    set(missing "NOTFOUND")
    if(one)
      string(JSON value ERROR_VARIABLE missing GET "${out}" ${path})
    endif()
    if(NOT one)
      string(APPEND failures "${name}, ${spelling}: stdout is not one JSON document: ${out}\n")
    elseif(NOT rc EQUAL plain_rc OR NOT err STREQUAL plain_err)
      string(APPEND failures "${name}, ${spelling}: exit ${rc}, stderr ${err}; without JSON exit ${plain_rc}, stderr ${plain_err}\n")
    elseif(NOT missing STREQUAL "NOTFOUND" OR NOT value MATCHES "${pattern}")
      string(APPEND failures "${name}, ${spelling}: ${member} is \"${value}\" ${missing}\n")
    endif()
    # The text of --version and --help is the one written without JSON.
    if(one AND (member STREQUAL "version" OR member STREQUAL "usage"))
      string(JSON status ERROR_VARIABLE bad GET "${out}" status)
      string(JSON checked ERROR_VARIABLE bad GET "${out}" checked)
      if(NOT value STREQUAL plain_out OR NOT status EQUAL 0 OR NOT checked STREQUAL "OFF")
        string(APPEND failures "${name}, ${spelling}: status ${status}, checked ${checked}, ${member} \"${value}\", without JSON \"${plain_out}\"\n")
      endif()
    endif()
  endforeach()
  foreach(spelling IN LISTS text_spellings)
    string(REPLACE "SPELLING" "${spelling}" args "${argtext}")
    run("${args}")
    if(NOT rc EQUAL plain_rc OR NOT out STREQUAL plain_out OR NOT err STREQUAL plain_err)
      string(APPEND failures "${name}, ${spelling}: exit ${rc}, stdout ${out}, stderr ${err}; without JSON exit ${plain_rc}, stdout ${plain_out}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()

# A --json that stands as the value of an option taking one is no flag: the
# run is refused in text, as the parser reads it.
run("check ${small} --host --json")
if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "^euer2016: host profile: cannot read \"--json\"")
  message(FATAL_ERROR "--host --json: exit ${rc}, stdout ${out}, stderr ${err}")
endif()

# The help of every subcommand, --json before it.
foreach(sub info schema check write print select-list)
  run("${sub} --help")
  set(text "${out}")
  run("--json ${sub} --help")
  one_document("${out}" one)
  set(usage "")
  if(one)
    string(JSON usage ERROR_VARIABLE bad GET "${out}" usage)
  endif()
  if(NOT rc EQUAL 0 OR NOT one OR NOT usage STREQUAL text)
    message(FATAL_ERROR "--json ${sub} --help: exit ${rc}, stdout ${out}")
  endif()
endforeach()
