# Host profiles that euer2016 refuses before the module sees a declaration:
# exit status 2 and one line on stderr that names the file, the entry and
# the fault in the command's own words (never the JSON library's, never an
# internal fault), nothing on stdout; with --json, stdout is the one document
# of a refused run: not checked, failed at the step "usage" for that reason.
#
# Arguments: CLI, SOURCE_DIR, WORK_DIR.

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/profiles)
file(COPY_FILE ${SOURCE_DIR}/examples/small-business-full.xml ${WORK_DIR}/decl.xml)

# file | contents
set(profiles
  "beyond-range.json|{\"layouts\": {\"91\": {\"districtDigits\": 1e999}}}"
  "factor-beyond-range.json|{\"checkDigitMethods\": {\"91\": {\"factors\": [0, 5, -1e999]}}}"
  "entry-twice.json|{\"flags\": {\"testCase\": true}, \"flags\": {\"testCase\": false}}"
  "layout-entry-twice.json|{\"layouts\": {\"91\": {\"districtDigits\": 3, \"taxOfficeDigits\": 3, \"districtDigits\": 4}}}"
  "land-one-digit.json|{\"layouts\": {\"9\": {\"districtDigits\": 3}}}"
  "land-number-one-digit.json|{\"laender\": {\"9\": \"BY\"}}"
  "malformed.json|{\n  \"flags\": {\"testCase\": tru}\n}"
  "transmission-dotted.json|{\"texts\": {\"transmissionTime\": \"15.03.2017 14:32:05\"}}"
)
foreach(entry IN LISTS profiles)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} name)
  math(EXPR from "${bar} + 1")
  string(SUBSTRING "${entry}" ${from} -1 contents)
  file(WRITE ${WORK_DIR}/${name} "${contents}")
endforeach()

# name | --host | the reason after "euer2016: " (a regular expression)
set(cases
  "a folder|profiles|host profile: cannot read \"profiles\": a directory"
  "a folder, written with a slash|profiles/|host profile: cannot read \"profiles/\": a directory"
  "a missing file|none.json|host profile: cannot read \"none.json\""
  "a number beyond range|beyond-range.json|host profile \"beyond-range.json\": \"layouts\\.91\\.districtDigits\" must be a whole number from 0 to 4294967295"
  "a negative number beyond range in a list|factor-beyond-range.json|host profile \"factor-beyond-range.json\": \"checkDigitMethods\\.91\\.factors\" must be a list of 32-bit whole numbers"
  "an entry given twice|entry-twice.json|host profile \"entry-twice.json\": \"flags\" is given twice"
  "a layout entry given twice|layout-entry-twice.json|host profile \"layout-entry-twice.json\": \"layouts\\.91\\.districtDigits\" is given twice"
  "a Bundeslandnummer of one digit|land-one-digit.json|host profile \"land-one-digit.json\": \"layouts\" has the key \"9\", which is not a two-digit Bundeslandnummer"
  "a Land number of one digit|land-number-one-digit.json|host profile \"land-number-one-digit.json\": \"laender\" has the key \"9\", which is not a two-digit Land number"
  "a transmission time not of the transfer record's form|transmission-dotted.json|host profile \"transmission-dotted.json\": \"texts\\.transmissionTime\" must be empty or a time of the form YYYYMMDDhhmmss"
  "not well-formed|malformed.json|host profile \"malformed.json\": the document is not well-formed JSON at line 2, column 28"
)

set(failures "")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 profile)
  list(GET fields 2 reason)
  # In the JSON document a quotation mark stands escaped.
  string(REPLACE "\"" "\\\\\"" json_reason "${reason}")
  foreach(json "" "--json")
    execute_process(COMMAND ${CLI} --host ${profile} check decl.xml ${json} WORKING_DIRECTORY ${WORK_DIR}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 2)
      string(APPEND failures "${name} ${json}: exit ${rc}, expected 2; stderr: ${err}\n")
    elseif(NOT err MATCHES "^euer2016: ${reason}\n$")
      string(APPEND failures "${name} ${json}: stderr \"${err}\" is not \"euer2016: ${reason}\"\n")
    elseif(json STREQUAL "" AND NOT out STREQUAL "")
      string(APPEND failures "${name}: stdout has: ${out}\n")
    elseif(json STREQUAL "--json" AND NOT out MATCHES
           "^{\n.*\"checked\": false,.*\"failure\": {\n +\"step\": \"usage\",\n +\"reason\": \"${json_reason}\"\n +}\n}\n$")
      string(APPEND failures "${name} --json: stdout is not the refused run's document: ${out}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
