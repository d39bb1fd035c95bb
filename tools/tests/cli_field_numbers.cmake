# Field numbers that are not plain numbers, in both forms of the declaration:
# a number is never taken as a path. The data type does not know such a
# field, so `check` names it by its own text (finding text, resolved text and
# JSON `field`), with no reference left unfilled, and `write` refuses the
# block as for any unknown number (status 610301001) and writes nothing. A
# number that begins with "/" would stand among the paths of the data model:
# it is refused when the declaration is read, as is a header field named by
# its name in a place the header does not have. SOURCE_DIR is the source tree,
# WORK_DIR a scratch directory.
cmake_policy(SET CMP0054 NEW)
cmake_policy(SET CMP0007 NEW)
set(examples ${SOURCE_DIR}/examples)

function(run)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

file(READ ${examples}/small-business-full.xml full)
file(READ ${examples}/small-business-reduced.xml reduced)
set(full_anchor "<Feld nr=\"6000016\" index=\"1\" lfdNr=\"1\" wert=\"Kramer\"/>")
set(reduced_anchor "<Feld nr=\"6000016\" index=\"1\" wert=\"Kramer\"/>")

# NAME|NUMBER|WHAT: "unknown" (checked, named by its text) or "refused" (reading fails).
set(cases
  "empty||unknown"
  "slash_only|/|refused"
  "path_of_a_known_field|6307002/EUER/AnlEÜR801/6000019|unknown"
  "path_doubling_a_declared_field|6002001/x/6000016|unknown"
  "leading_slash|/6000016|refused"
  "header_path|/Vorsatzdat/Vorsatzdaten/AbsOrt|refused"
  "leading_minus|-6000019|unknown"
  "eight_digits|60000190|unknown"
  "blanks_around| 6000019 |unknown"
  "non_ascii_digits|６００００１９|unknown"
)
foreach(form full reduced)
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 number)
    list(GET parts 2 what)
    if(form STREQUAL "full")
      string(REPLACE "${full_anchor}"
        "${full_anchor}<Feld nr=\"${number}\" index=\"1\" lfdNr=\"1\" wert=\"6300,00\"/>" text "${full}")
    else()
      string(REPLACE "${reduced_anchor}" "${reduced_anchor}<Feld nr=\"${number}\" index=\"1\" wert=\"6300,00\"/>"
        text "${reduced}")
    endif()
    set(file ${WORK_DIR}/${form}-${name}.xml)
    file(WRITE ${file} "${text}")
    set(label "${form} form, number \"${number}\"")

    run(check ${file} --json)
    string(JSON checked GET "${out}" checked)
    if(what STREQUAL "refused")
      string(JSON status GET "${out}" status)
      if(checked OR NOT status EQUAL 610301006 OR NOT err MATCHES "Feld ${number} ist keine Feldnummer")
        message(FATAL_ERROR "${label}: want the reading refused (610301006), got exit ${rc}:\n${out}\n${err}")
      endif()
    else()
      if(NOT checked)
        message(FATAL_ERROR "${label}: not checked:\n${out}\n${err}")
      endif()
      # The one finding of the field: named by its own text, nothing unfilled.
      string(JSON count LENGTH "${out}" findings)
      set(found OFF)
      math(EXPR last "${count} - 1")
      foreach(i RANGE ${last})
        string(JSON field GET "${out}" findings ${i} field)
        string(JSON resolved GET "${out}" findings ${i} resolvedText)
        if(resolved MATCHES "\\$")
          message(FATAL_ERROR "${label}: finding ${i} keeps a reference: ${resolved}")
        endif()
        if(field STREQUAL "${number}")
          set(found ON)
          if(NOT resolved STREQUAL "Das Feld '${number}' wird im angegebenen Veranlagungszeitraum bzw. bei der angegebenen Veranlagungsart nicht unterstützt.")
            message(FATAL_ERROR "${label}: finding text \"${resolved}\"")
          endif()
        endif()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR "${label}: no finding names the field by its own text:\n${out}")
      endif()
      # The text report says the same.
      run(check ${file})
      if(out MATCHES "\\$[^$\n]*/[^$\n]*\\$")
        message(FATAL_ERROR "${label}: the report keeps a reference:\n${out}")
      endif()
    endif()

    set(written ${WORK_DIR}/${form}-${name}-written.xml)
    file(REMOVE ${written})
    run(write ${file} -o ${written})
    if(what STREQUAL "refused")
      set(want_status 610301006)
    else()
      set(want_status 610301001)
    endif()
    if(rc EQUAL 0 OR EXISTS ${written} OR NOT "${out}${err}" MATCHES "${want_status}")
      message(FATAL_ERROR "${label}: write exit ${rc}, want the status ${want_status} and nothing written:\n${out}\n${err}")
    endif()
  endforeach()
endforeach()

# A field whose sub-area cannot be taken, known or not, in both forms: no
# resolved text keeps a reference.
function(expect_no_reference label json)
  foreach(list findings detailedFindings)
    string(JSON count LENGTH "${json}" ${list})
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON resolved GET "${json}" ${list} ${i} resolvedText)
      if(resolved MATCHES "\\$")
        message(FATAL_ERROR "${label}: ${list} ${i} keeps a reference: ${resolved}")
      endif()
    endforeach()
  endforeach()
endfunction()

foreach(number 9000000 6000017 "6307002/EUER/AnlEÜR801/6000019")
  string(REPLACE "${full_anchor}"
    "${full_anchor}<Usb nr=\"x\"><Feld nr=\"${number}\" index=\"2\" lfdNr=\"1\" wert=\"1\"/></Usb>"
    text "${full}")
  file(WRITE ${WORK_DIR}/full-odd-usb.xml "${text}")
  string(REPLACE "${reduced_anchor}"
    "${reduced_anchor}<Feld nr=\"${number}\" index=\"2\" wert=\"1\"><Kz usb=\"x\"/></Feld>" text "${reduced}")
  file(WRITE ${WORK_DIR}/reduced-odd-usb.xml "${text}")
  foreach(form full reduced)
    run(check ${WORK_DIR}/${form}-odd-usb.xml --json)
    string(JSON checked GET "${out}" checked)
    string(JSON errors GET "${out}" errors)
    if(NOT checked OR errors EQUAL 0)
      message(FATAL_ERROR "${form} form, number ${number} in a sub-area \"x\": not checked or no finding:\n${out}\n${err}")
    endif()
    expect_no_reference("${form} form, number ${number} in a sub-area \"x\"" "${out}")
  endforeach()
endforeach()

# The header's fields by name as field numbers. The header holds each of them
# once, in serial number 1 and index 1 outside every sub-area, and the written
# block takes the header from its own element only: in any other place the
# field is refused by name when the declaration is read, as a content fault,
# and `write` writes nothing.
set(header_names ordNrArt unterfallart vorgang Erstelldatum Erstellzeit StNr ID IDEhefrau Zeitraum AbsName AbsStr
  AbsPlz AbsOrt Bundesfinanzamtsnummer)
# NAME|LFDNR|INDEX|USB|the place as the message names it
set(places
  "second_row|1|2||lfdNr 1 Index 2"
  "second_serial_number|2|1||lfdNr 2 Index 1"
  "sub_area|1|1|1|Usb 1 lfdNr 1 Index 1"
)
foreach(form full reduced)
  foreach(place IN LISTS places)
    string(REPLACE "|" ";" parts "${place}")
    list(GET parts 0 where)
    list(GET parts 1 lfdnr)
    list(GET parts 2 index)
    list(GET parts 3 usb)
    list(GET parts 4 named)
    foreach(name IN LISTS header_names)
      if(form STREQUAL "full")
        set(field "<Feld nr=\"${name}\" index=\"${index}\" lfdNr=\"${lfdnr}\" wert=\"Zzz${name}\"/>")
        if(NOT usb STREQUAL "")
          set(field "<Usb nr=\"${usb}\">${field}</Usb>")
        endif()
        string(REPLACE "${full_anchor}" "${full_anchor}${field}" text "${full}")
      else()
        set(kz "")
        if(NOT usb STREQUAL "")
          set(kz "<Kz usb=\"${usb}\"/>")
        endif()
        # A form of its own for the field, between two halves of the first one.
        string(REPLACE "${reduced_anchor}" "${reduced_anchor}</Vordruck><Vordruck name=\"EUER\" lfdNr=\"${lfdnr}\"><Feld nr=\"${name}\" index=\"${index}\" wert=\"Zzz${name}\">${kz}</Feld></Vordruck><Vordruck name=\"EUER\" lfdNr=\"1\">"
          text "${reduced}")
      endif()
      set(file ${WORK_DIR}/${form}-header-${name}-${where}.xml)
      file(WRITE ${file} "${text}")
      set(label "${form} form, header field ${name} in ${named}")
      set(refusal "Feld ${name} gehört zum Vorsatz und steht nur in lfdNr 1 Index 1 ohne Usb, nicht in ${named}")

      run(check ${file} --json)
      string(JSON checked GET "${out}" checked)
      string(JSON status GET "${out}" status)
      string(JSON note ERROR_VARIABLE no_note GET "${out}" failure note)
      if(checked OR NOT status EQUAL 610301006 OR NOT err MATCHES "${refusal}" OR NOT note MATCHES "content breaks the format")
        message(FATAL_ERROR "${label}: want the reading refused by name (610301006), got exit ${rc}:\n${out}\n${err}")
      endif()

      set(written ${WORK_DIR}/${form}-header-${name}-${where}-written.xml)
      file(REMOVE ${written})
      run(write ${file} -o ${written})
      if(NOT rc EQUAL 2 OR EXISTS ${written} OR NOT err MATCHES "${refusal}" OR NOT err MATCHES "content breaks the format")
        message(FATAL_ERROR "${label}: write exit ${rc}, want 2 (not checked), the refusal and nothing written:\n${out}\n${err}")
      endif()
    endforeach()
  endforeach()
endforeach()
