# Tax numbers of every Land through `euer2016 check` with the default host
# profile: the example of each Land of host/data/tax-number-reference.tsv,
# put into a complete declaration (the sole trader's example, sent to the
# example's tax office) as the header's StNr and as field 6000026, checks
# clean; with another check digit in either place it gives that field's
# invalid-tax-number finding. Then host profiles that cannot check Hessen's
# tax numbers: the check ends with status 610001001 as before, and the
# message names the Land and what is missing.
# SOURCE_DIR is the source tree, WORK_DIR a scratch directory.
cmake_policy(SET CMP0054 NEW)

function(run)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_DIR}/examples/euer2016_einzelunternehmen.xml template)
set(example_number 9198012345675)
foreach(part "<StNr>${example_number}</StNr>" "wert=\"${example_number}\"" "<Empfaenger id=\"F\">9198<")
  string(FIND "${template}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the sole trader's example no longer holds ${part}")
  endif()
endforeach()

# The declaration with the given header StNr and field 6000026, sent to the
# header number's tax office.
function(declaration file header field)
  string(SUBSTRING "${header}" 0 4 office)
  string(REPLACE "<StNr>${example_number}</StNr>" "<StNr>${header}</StNr>" xml "${template}")
  string(REPLACE "wert=\"${example_number}\"" "wert=\"${field}\"" xml "${xml}")
  string(REPLACE "<Empfaenger id=\"F\">9198<" "<Empfaenger id=\"F\">${office}<" xml "${xml}")
  file(WRITE ${file} "${xml}")
endfunction()

# The findings of a document as "field errorId" entries.
function(findings_of json result)
  set(found)
  foreach(list findings detailedFindings numberedFindings)
    string(JSON n LENGTH "${json}" ${list})
    if(n GREATER 0)
      math(EXPR last "${n} - 1")
      foreach(i RANGE ${last})
        if(list STREQUAL "findings")
          string(JSON field GET "${json}" ${list} ${i} field)
          string(JSON id GET "${json}" ${list} ${i} errorId)
          list(APPEND found "${field} ${id}")
        else()
          string(JSON item GET "${json}" ${list} ${i})
          list(APPEND found "${list} ${item}")
        endif()
      endforeach()
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

function(expect_check file status findings)
  run(check ${file} --json)
  string(JSON got GET "${out}" status)
  findings_of("${out}" found)
  if(NOT got EQUAL status OR NOT "${found}" STREQUAL "${findings}")
    message(FATAL_ERROR "${file}: status ${got}, findings [${found}], want ${status} [${findings}]\n${err}")
  endif()
endfunction()

file(STRINGS ${SOURCE_DIR}/host/data/tax-number-reference.tsv rows ENCODING UTF-8)
set(examples 0)
foreach(row IN LISTS rows)
  # land, code, name, ... , example13, exampleDisplay
  if(NOT row MATCHES "^([0-9][0-9])\t[^\t]*\t([^\t]*)\t.*\t([0-9][0-9][0-9][0-9]0[0-9]+)\t([^\t]+)$")
    continue()
  endif()
  set(land ${CMAKE_MATCH_1})
  set(number ${CMAKE_MATCH_3})
  math(EXPR examples "${examples} + 1")
  string(SUBSTRING "${number}" 0 12 front)
  string(SUBSTRING "${number}" 12 1 digit)
  math(EXPR other "(${digit} + 1) % 10")
  set(wrong "${front}${other}")

  declaration(${WORK_DIR}/${land}-clean.xml ${number} ${number})
  expect_check(${WORK_DIR}/${land}-clean.xml 0 "")
  declaration(${WORK_DIR}/${land}-field.xml ${number} ${wrong})
  expect_check(${WORK_DIR}/${land}-field.xml 610001002 "6000026 ungueltigeSteuernummer")
  declaration(${WORK_DIR}/${land}-header.xml ${wrong} ${number})
  expect_check(${WORK_DIR}/${land}-header.xml 610001002 "StNr ungueltigeSteuernummer")
endforeach()
if(NOT examples EQUAL 16)
  message(FATAL_ERROR "${examples} examples in the reference table, 16 expected")
endif()

# ---- Host profiles that cannot check Hessen's tax numbers.
declaration(${WORK_DIR}/hessen.xml 2613081508153 2613081508153)
set(bavaria "\"91\": {\"name\": \"11er-Verfahren\", \"factors\": [0, 5, 4, 3, 0, 2, 7, 6, 5, 4, 3, 2]}")
set(profiles
  "no-method|{\"checkDigitMethods\": {${bavaria}}}|the host profile gives Hessen (Bundeslandnummer 26) no check-digit method"
  "eleven-factors|{\"checkDigitMethods\": {\"26\": {\"name\": \"2er-Verfahren\", \"factors\": [0, 512, 256, 0, 128, 64, 32, 16, 8, 4, 2], \"summands\": [0, 0, 9, 8, 0, 7, 6, 5, 4, 3, 2, 1]}}}|the host profile's check-digit method for Hessen (Bundeslandnummer 26) has 11 factors, but a tax number needs 12"
  "bad-pattern|{\"negativePatterns\": {\"26\": [\"2613(0\"]}}|the host profile's negative pattern \"2613(0\" for Hessen (Bundeslandnummer 26) is not a valid regular expression")
foreach(entry IN LISTS profiles)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 json)
  list(GET parts 2 words)
  file(WRITE ${WORK_DIR}/${name}.json "${json}")
  foreach(mode "" "--json")
    run(check ${WORK_DIR}/hessen.xml --host ${WORK_DIR}/${name}.json ${mode})
    string(FIND "${err}" "ended with status 610001001 (RAVO_GLOBAL_UNKNOWN): ${words}" at)
    if(NOT rc EQUAL 2 OR at EQUAL -1)
      message(FATAL_ERROR "${name} ${mode}: exit ${rc}, stderr ${err}")
    endif()
  endforeach()
  # The document tells the same under "referenceDataGaps".
  string(JSON status GET "${out}" status)
  string(JSON gap ERROR_VARIABLE no_gap GET "${out}" referenceDataGaps 0)
  string(JSON gaps ERROR_VARIABLE no_gap LENGTH "${out}" referenceDataGaps)
  string(FIND "${gap}" "${words}" at)
  if(NOT status EQUAL 610001001 OR NOT gaps EQUAL 1 OR NOT at EQUAL 0)
    message(FATAL_ERROR "${name}: status ${status}, gaps ${gaps}: ${out}")
  endif()
endforeach()

# A check that the reference data serve has no gaps in its document.
run(check ${WORK_DIR}/hessen.xml --json)
string(JSON gaps ERROR_VARIABLE no_gap GET "${out}" referenceDataGaps)
if(no_gap STREQUAL "NOTFOUND" OR NOT rc EQUAL 0)
  message(FATAL_ERROR "Hessen with the default profile: exit ${rc}, ${out}")
endif()
