# --test-date: the accepted forms, handed to the module in the setting's own
# form; a value that is no date and a test date without a test case are
# refused before processing, in the command's words. A test date of the host
# profile that the module refuses gets the command's note in front of the
# module's message. SOURCE_DIR is the source tree, WORK_DIR a scratch directory.
set(decl ${SOURCE_DIR}/examples/small-business-full.xml)

function(run)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

set(no_date "^euer2016: --test-date \"[^\"]*\" is no date. give it as YYYYMMDD, YYYYMMDDhhmmss or YYYY-MM-DD\neuer2016: run euer2016 check --help for its usage\n$")
# VALUE|OPTIONS (separated by ",", "-" for none)|EXIT|stderr pattern (none: nothing on stderr)
set(cases
  "20160101|--test-case|0|"
  "20160101120000|--test-case|0|"
  "2016-01-01|--test-case|0|"
  "20160229|--test-case|0|"
  "20160101235959|--test-case|0|"
  "20160101|-|2|^euer2016: --test-date: A test date needs a test case \\(--test-case\\)\\.\neuer2016: run euer2016 check --help for its usage\n$"
  "2016|--test-case|2|${no_date}"
  "20150229|--test-case|2|${no_date}"
  "20161301|--test-case|2|${no_date}"
  "20160100|--test-case|2|${no_date}"
  "20160101240000|--test-case|2|${no_date}"
  "20160101126000|--test-case|2|${no_date}"
  "201601011200|--test-case|2|${no_date}"
  "20160101T120000|--test-case|2|${no_date}"
  "2016-1-01|--test-case|2|${no_date}"
  "2016-02-30|--test-case|2|${no_date}"
  "01.01.2016|--test-case|2|${no_date}"
  "x|--test-case|2|${no_date}"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 value)
  list(GET parts 1 options)
  list(GET parts 2 expected)
  list(LENGTH parts n)
  set(pattern "")
  if(n GREATER 3)
    list(GET parts 3 pattern)
  endif()
  string(REPLACE "," ";" options "${options}")
  list(REMOVE_ITEM options "-")
  run(check ${decl} --test-date ${value} ${options})
  if(NOT rc EQUAL expected OR (pattern STREQUAL "" AND NOT err STREQUAL "") OR NOT err MATCHES "${pattern}"
     OR err MATCHES "lexical|basic_string|out of range")
    message(FATAL_ERROR "--test-date ${value} ${options}: exit ${rc} (want ${expected}), stderr: ${err}")
  endif()
  if(expected EQUAL 2 AND NOT out STREQUAL "")
    message(FATAL_ERROR "--test-date ${value}: refused after processing: ${out}")
  endif()
endforeach()

# The forms are one date to the module: the same document as the setting's own form.
run(check ${decl} --test-case --test-date 20160101000000 --json)
set(own "${out}")
foreach(value 20160101 2016-01-01)
  run(check ${decl} --test-case --test-date ${value} --json)
  if(NOT out STREQUAL own)
    message(FATAL_ERROR "--test-date ${value} differs from 20160101000000")
  endif()
endforeach()

# The host profile's test date is the module's to refuse; the command adds its note in front.
file(WRITE ${WORK_DIR}/real-case.json "{\"settings\": {\"test.datum\": \"20160101120000\"}}")
file(WRITE ${WORK_DIR}/no-date.json "{\"settings\": {\"test.datum\": \"2016-01-01\"}, \"flags\": {\"testCase\": true}}")
# PROFILE|stderr pattern|stdout pattern
set(profile_cases
  "real-case|^euer2016: the host profile sets a test date \\(setting \"test.datum\"\\)\\. A test date needs a test case \\(--test-case\\)\\.\neuer2016: processing the declaration [^\n]* ended with status 610001019 [^\n]*: Wenn in den Einstellungen ein Test-Datum gesetzt ist, darf kein Echtfall übergeben werden\\.\n$|^not checked: processing failed: the host profile sets a test date[^\n]*\\(--test-case\\)[^.] status 610001019 "
  "no-date|^euer2016: the test date \"2016-01-01\" of the host profile \\(setting \"test.datum\"\\) is no date of the form YYYYMMDDhhmmss\neuer2016: processing the declaration [^\n]* ended with status 610001861 |^not checked: processing failed: the test date \"2016-01-01\" of the host profile"
)
foreach(case IN LISTS profile_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 profile)
  list(GET parts 1 err_pattern)
  list(GET parts 2 out_pattern)
  run(--host ${WORK_DIR}/${profile}.json check ${decl})
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${err_pattern}" OR NOT out MATCHES "${out_pattern}")
    message(FATAL_ERROR "profile ${profile}: exit ${rc}\nstdout: ${out}\nstderr: ${err}")
  endif()
endforeach()
run(--host ${WORK_DIR}/real-case.json check ${decl} --test-case)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "profile real-case with --test-case: exit ${rc}: ${err}")
endif()
