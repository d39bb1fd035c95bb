# The fields that the installed field table marks as filled in by the
# module ("filledBy" module) are those the module refuses in a declaration:
# a declaration holding one of them is not checked (610301106), and the
# command's first line on stderr, the JSON document's failure note too, names
# the field by its number and label and says that the module fills it in
# itself. A field with another inserted mark (6000021) is checked as any.
#
# Arguments: CLI, SOURCE_DIR, WORK_DIR.

cmake_policy(SET CMP0007 NEW)  # a table row's empty cells stay cells
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${SOURCE_DIR}/examples/small-business-full.xml declaration)
file(STRINGS ${SOURCE_DIR}/tools/data/fields.tsv rows ENCODING UTF-8)

# A declaration of the example with the field added to its data.
function(declaration_with field out)
  string(REPLACE "</Jahressteuererklaerung>"
    "  <Feld nr=\"${field}\" index=\"1\" lfdNr=\"1\" wert=\"1\"/>\n        </Jahressteuererklaerung>" text "${declaration}")
  file(WRITE ${WORK_DIR}/${field}.xml "${text}")
  set(${out} ${WORK_DIR}/${field}.xml PARENT_SCOPE)
endfunction()

set(failures "")
set(marked 0)
foreach(row IN LISTS rows)
  string(REPLACE "\t" ";" cells "${row}")
  list(LENGTH cells n)
  if(n LESS 7)
    continue()
  endif()
  list(GET cells 0 field)
  list(GET cells 4 label)
  list(GET cells 6 filled_by)
  if(NOT filled_by STREQUAL "module" AND NOT field STREQUAL "6000021")
    continue()
  endif()
  declaration_with(${field} file)
  execute_process(COMMAND ${CLI} check ${file} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  execute_process(COMMAND ${CLI} check ${file} --json OUTPUT_VARIABLE json)
  string(JSON status ERROR_VARIABLE bad GET "${json}" status)
  if(NOT filled_by STREQUAL "module")
    if(rc EQUAL 2 OR status EQUAL 610301106)
      string(APPEND failures "${field}: exit ${rc}, status ${status}, stderr ${err}\n")
    endif()
    continue()
  endif()
  math(EXPR marked "${marked} + 1")
  set(called "${field}")
  if(NOT label STREQUAL "")
    set(called "${field} \"${label}\"")
  endif()
  set(line "the declaration \"${file}\" holds the field ${called}, which the module fills in itself: leave it out of the declaration")
  string(JSON note ERROR_VARIABLE bad_note GET "${json}" failure note)
  string(FIND "${err}" "euer2016: ${line}; the module's message follows\neuer2016: processing the declaration " at)
  if(NOT rc EQUAL 2 OR NOT status EQUAL 610301106 OR NOT at EQUAL 0 OR NOT note STREQUAL line)
    string(APPEND failures "${field}: exit ${rc}, status ${status}, note \"${note}\", stderr ${err}\n")
  endif()
endforeach()
if(NOT marked EQUAL 9)
  string(APPEND failures "${marked} fields marked as filled in by the module, expected 9\n")
endif()

# Several of them at once, named in the order the module meets them.
string(REPLACE "</Jahressteuererklaerung>"
  "<Feld nr=\"6000027\" index=\"1\" lfdNr=\"1\" wert=\"198/123/45675\"/><Feld nr=\"0100071\" index=\"1\" lfdNr=\"1\" wert=\"x\"/></Jahressteuererklaerung>"
  text "${declaration}")
file(WRITE ${WORK_DIR}/two.xml "${text}")
execute_process(COMMAND ${CLI} check ${WORK_DIR}/two.xml RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^euer2016: the declaration \"[^\"]*/two.xml\" holds the fields 0100071 and 6000027 \"Steuernummer\", which the module fills in itself: leave them out of the declaration. the module's message follows\n")
  string(APPEND failures "two fields: exit ${rc}, stderr ${err}\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
