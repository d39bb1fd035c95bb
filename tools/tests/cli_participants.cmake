# Participants as the declaration gives them: in a declaration of three
# participants whose second one has a participant number the module refuses
# (0, -1, -2, a text that is no number), every finding names that
# participant as given, in the place and in the text, in both forms of the
# declaration, in the text report and in the JSON's resolvedText, and the
# findings of the other two name their own. SOURCE_DIR is the source tree,
# WORK_DIR a scratch directory.
cmake_policy(SET CMP0054 NEW)
cmake_policy(SET CMP0007 NEW)
set(examples ${SOURCE_DIR}/examples)
file(READ ${examples}/partnership-three-participants.xml full)
file(READ ${examples}/small-business-reduced.xml reduced)

# FORM|the second participant's number|what the module finds (errorId)
set(cases
  "full|0|zuKleinerUsb"
  "full|-1|zuKleinerUsb"
  "full|-2|zuKleinerUsb"
  "full|x|keinUsbAngegeben"
  "full|1.5|keinUsbAngegeben"
  "reduced|0|zuKleinerUsb"
  "reduced|-1|zuKleinerUsb"
  "reduced|x|keinUsbAngegeben"
  "reduced|1/2|keinUsbAngegeben"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 form)
  list(GET parts 1 usb)
  list(GET parts 2 error_id)
  string(REGEX REPLACE "[^0-9a-z]" "_" name "${form}-${usb}")
  set(decl ${WORK_DIR}/${name}.xml)
  if(form STREQUAL "full")
    string(REPLACE "<Usb nr=\"2\">" "<Usb nr=\"${usb}\">" text "${full}")
  else()
    # The three participants' names in the reduced form, and a field the data
    # type does not know of the second one.
    set(fields "")
    foreach(who "1|Berger, Anna" "${usb}|Berger, Paul" "3|Hofmann, Lea")
      string(REPLACE "|" ";" who "${who}")
      list(GET who 0 nr)
      list(GET who 1 participant)
      string(APPEND fields "<Feld nr=\"6300001\" index=\"1\" wert=\"${participant}\"><Kz usb=\"${nr}\"/></Feld>\n")
    endforeach()
    string(APPEND fields "<Feld nr=\"9000000\" index=\"1\" wert=\"1\"><Kz usb=\"${usb}\"/></Feld>\n")
    string(REPLACE "</Vordruck>" "${fields}</Vordruck>" text "${reduced}")
  endif()
  file(WRITE ${decl} "${text}")
  string(REGEX REPLACE "([][.+*?()^$|])" "\\\\\\1" usb_re "${usb}")
  set(given "Beteiligte\\(r\\) ${usb_re}")

  # Text: every finding of the module's refusal names the participant as
  # given in its place and its text; every other names participant 1 or 3.
  execute_process(COMMAND ${CLI} check ${decl} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "check ${decl}: exit ${rc}\n${out}${err}")
  endif()
  string(REPLACE ";" "," lines "${out}")
  string(REPLACE "\n" ";" lines "${lines}")
  set(named 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^error  ")
      continue()
    endif()
    if(line MATCHES "  9000000  formale Prüfung  Das Feld '9000000' wird ")
      # A field the data type does not know is reported once, whatever
      # participants give it: no participant is named.
      if(NOT line MATCHES "^error  -  ")
        message(FATAL_ERROR "check ${decl}: the unknown field names a participant:\n${line}")
      endif()
    elseif(line MATCHES "USB")
      # The module's finding of the participant number: its place and its text name it as given.
      if(NOT line MATCHES "^error  ([A-Z]+ Zeile [0-9]+, )?${given}(, lfd\\. Nr\\. [0-9]+)?  [0-9]+  formale Prüfung  [^$]*'[^'$]*, ${given}'")
        message(FATAL_ERROR "check ${decl}: the finding does not name participant ${usb} as given:\n${line}")
      endif()
      math(EXPR named "${named} + 1")
    elseif(NOT line MATCHES "^error  [A-Z]+ Zeile [0-9]+, Beteiligte\\(r\\) [13](, |  )")
      message(FATAL_ERROR "check ${decl}: a finding names no participant or another one:\n${line}")
    endif()
  endforeach()
  if(named EQUAL 0)
    message(FATAL_ERROR "check ${decl}: no finding names participant ${usb}:\n${out}")
  endif()

  # JSON: the same findings, with the module's raw reference (the participant
  # after "@" as given) and the text resolved as in the text report.
  execute_process(COMMAND ${CLI} check ${decl} --json RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(json_named 0)
  foreach(list findings detailedFindings)
    string(JSON count LENGTH "${out}" ${list})
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON id GET "${out}" ${list} ${i} errorId)
      if(NOT id STREQUAL error_id)
        continue()
      endif()
      string(JSON raw GET "${out}" ${list} ${i} text)
      string(JSON resolved GET "${out}" ${list} ${i} resolvedText)
      string(JSON field_usb GET "${out}" ${list} ${i} usb)
      if(NOT raw MATCHES "\\$[0-9]+/[0-9]+\\.[0-9]+@${usb_re}\\$" OR NOT resolved MATCHES "^[^$]*, ${given}'"
         OR NOT field_usb STREQUAL usb)
        message(FATAL_ERROR "check ${decl} --json: ${list} ${i}: usb \"${field_usb}\", text \"${raw}\", resolvedText \"${resolved}\"")
      endif()
      math(EXPR json_named "${json_named} + 1")
    endforeach()
  endforeach()
  if(NOT json_named EQUAL named)
    message(FATAL_ERROR "check ${decl} --json: ${json_named} findings ${error_id}, the text report names ${named}")
  endif()
endforeach()
