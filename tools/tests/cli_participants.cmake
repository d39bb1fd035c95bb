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
      if(NOT line MATCHES "^error  ([A-Z]+ Zeile [0-9]+, )?(lfd\\. Nr\\. [0-9]+, )?${given}  [0-9]+  formale Prüfung  [^$]*'[^'$]*, ${given}'")
        message(FATAL_ERROR "check ${decl}: the finding does not name participant ${usb} as given:\n${line}")
      endif()
      math(EXPR named "${named} + 1")
    elseif(NOT line MATCHES "^error  [A-Z]+ Zeile [0-9]+, (lfd\\. Nr\\. [0-9]+, )?Beteiligte\\(r\\) [13]  ")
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

# Participant texts that would break a line of the text report or its five
# columns: every line of the report is a finding of five columns two blanks
# apart or the summary, the module's findings name the participant quoted
# in the place and the text, and the JSON's usb (and its resolvedText, where
# the module's text gives the participant) keep it as the module read it.
# FORM|the attribute's text in the declaration ("%" for ";")|as the module reads it|as the line shows it
set(odd_cases
  "full| 3| 3|\" 3\""
  "full|||\"\""
  "full|a&#9%b|a\tb|\"a\\tb\""
  "full|a&#13%&#10%b|a\r\nb|\"a\\r\\nb\""
  "full|a  b|a  b|\"a \\u0020b\""
  "full|$1|$1|$1"
  "reduced|3 |3 |\"3 \""
  "reduced|||\"\""
)
set(n 0)
foreach(case IN LISTS odd_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 form)
  list(GET parts 1 attribute)
  string(REPLACE "%" ";" attribute "${attribute}")
  list(GET parts 2 read)
  list(GET parts 3 shown)
  math(EXPR n "${n} + 1")
  set(decl ${WORK_DIR}/odd-${n}.xml)
  if(form STREQUAL "full")
    string(REPLACE "<Usb nr=\"2\">" "<Usb nr=\"${attribute}\">" text "${full}")
  else()
    string(REPLACE "</Vordruck>" "<Feld nr=\"6300001\" index=\"1\" wert=\"Berger, Paul\"><Kz usb=\"${attribute}\"/></Feld>\n</Vordruck>" text "${reduced}")
  endif()
  file(WRITE ${decl} "${text}")
  set(what "check of participant \"${attribute}\" (${form})")

  execute_process(COMMAND ${CLI} check ${decl} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${what}: exit ${rc}\n${out}${err}")
  endif()
  string(REPLACE ";" "," lines "${out}")
  string(REPLACE "\n" ";" lines "${lines}")
  list(POP_BACK lines)  # after the last line's end
  list(POP_BACK lines summary)
  if(NOT summary MATCHES "^[0-9]+ errors?, 0 hints, status 610001002 ")
    message(FATAL_ERROR "${what}: the report does not end with its summary:\n${out}")
  endif()
  set(named 0)
  foreach(line IN LISTS lines)
    string(REPLACE "  " ";" columns "${line}")
    list(LENGTH columns ncolumns)
    list(GET columns 0 kind)
    if(NOT ncolumns EQUAL 5 OR NOT kind STREQUAL "error" OR line MATCHES "[\t\r]")
      message(FATAL_ERROR "${what}: a line is no finding of five columns:\n${line}\nin\n${out}")
    endif()
    list(GET columns 1 place)
    list(GET columns 4 finding_text)
    if(finding_text MATCHES "USB")
      string(LENGTH "${place}" place_length)
      string(LENGTH ", Beteiligte(r) ${shown}" tail_length)
      string(FIND "${finding_text}" ", Beteiligte(r) ${shown}'" in_text)
      if(place_length LESS tail_length)
        set(place_tail "")
      else()
        math(EXPR from "${place_length} - ${tail_length}")
        string(SUBSTRING "${place}" ${from} -1 place_tail)
      endif()
      if(NOT place_tail STREQUAL ", Beteiligte(r) ${shown}" OR in_text EQUAL -1)
        message(FATAL_ERROR "${what}: the finding does not name the participant as ${shown}:\n${line}")
      endif()
      math(EXPR named "${named} + 1")
    endif()
  endforeach()
  if(named EQUAL 0)
    message(FATAL_ERROR "${what}: no finding names the participant:\n${out}")
  endif()

  execute_process(COMMAND ${CLI} check ${decl} --json RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${what} --json: exit ${rc}\n${out}${err}")
  endif()
  set(json_named 0)
  foreach(list findings detailedFindings)
    string(JSON count LENGTH "${out}" ${list})
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON id GET "${out}" ${list} ${i} errorId)
      if(NOT id STREQUAL "keinUsbAngegeben")
        continue()
      endif()
      string(JSON field_usb GET "${out}" ${list} ${i} usb)
      string(JSON resolved GET "${out}" ${list} ${i} resolvedText)
      string(FIND "${resolved}" ", Beteiligte(r) ${read}'" in_resolved)
      if(NOT field_usb STREQUAL read OR (NOT read STREQUAL "" AND in_resolved EQUAL -1))
        message(FATAL_ERROR "${what} --json: ${list} ${i}: usb \"${field_usb}\", resolvedText \"${resolved}\"")
      endif()
      math(EXPR json_named "${json_named} + 1")
    endforeach()
  endforeach()
  if(NOT json_named EQUAL named)
    message(FATAL_ERROR "${what} --json: ${json_named} findings keinUsbAngegeben, the text report names ${named}")
  endif()
endforeach()

# The text report and the JSON name every finding's participant alike: for
# each shape in which a declaration gives a participant, or gives a
# participant's field none, every line's text is the JSON's resolvedText
# (the participant quoted where it would break the line), and the module's
# findings of the participant name it in the place and in both texts.
# NAME|FORM|what the declaration gives|as the JSON names it|as the line shows it
set(shapes
  "usb_nr_empty|full|<Usb nr=\"\">|\"\"|\"\""
  "outside_any_usb|full|<Feld nr=\"6300001\" index=\"1\" lfdNr=\"1\" wert=\"Berger, Paul\"/>|\"\"|\"\""
  "kz_usb_empty|reduced|<Kz usb=\"\"/>|\"\"|\"\""
  "no_kz|reduced||\"\"|\"\""
  "text|full|<Usb nr=\"x\">|x|x"
  "dollar|full|<Usb nr=\"$x\">|$x|$x"
  "blank_first|full|<Usb nr=\" 2\">| 2|\" 2\""
)
foreach(shape IN LISTS shapes)
  string(REPLACE "|" ";" parts "${shape}")
  list(GET parts 0 name)
  list(GET parts 1 form)
  list(GET parts 2 given)
  list(GET parts 3 in_json)
  list(GET parts 4 in_line)
  set(decl ${WORK_DIR}/shape-${name}.xml)
  if(form STREQUAL "full" AND given MATCHES "^<Usb ")
    string(REPLACE "<Usb nr=\"2\">" "${given}" text "${full}")
  elseif(form STREQUAL "full")
    string(REPLACE "<Usb nr=\"1\">" "${given}<Usb nr=\"1\">" text "${full}")
  else()
    if(given STREQUAL "")
      set(feld "<Feld nr=\"6300001\" index=\"1\" wert=\"Berger, Paul\"/>")
    else()
      set(feld "<Feld nr=\"6300001\" index=\"1\" wert=\"Berger, Paul\">${given}</Feld>")
    endif()
    string(REPLACE "</Vordruck>" "${feld}\n</Vordruck>" text "${reduced}")
  endif()
  if(text STREQUAL full OR text STREQUAL reduced)
    message(FATAL_ERROR "shape ${name}: the declaration was not changed")
  endif()
  file(WRITE ${decl} "${text}")
  set(what "check of the participant shape ${name}")

  execute_process(COMMAND ${CLI} check ${decl} RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE err)
  execute_process(COMMAND ${CLI} check ${decl} --json RESULT_VARIABLE json_rc OUTPUT_VARIABLE json ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT json_rc EQUAL 1)
    message(FATAL_ERROR "${what}: exit ${rc}, with --json ${json_rc}\n${report}")
  endif()
  string(REPLACE ";" "," lines "${report}")
  string(REPLACE "\n" ";" lines "${lines}")
  list(POP_BACK lines)  # after the last line's end
  list(POP_BACK lines)  # the summary
  set(texts "")
  foreach(list findings detailedFindings)
    string(JSON count LENGTH "${json}" ${list})
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON resolved GET "${json}" ${list} ${i} resolvedText)
      string(REPLACE ";" "," resolved "${resolved}")
      list(APPEND texts "${resolved}")
    endforeach()
  endforeach()
  list(LENGTH lines nlines)
  list(LENGTH texts ntexts)
  if(NOT nlines EQUAL ntexts OR nlines EQUAL 0)
    message(FATAL_ERROR "${what}: ${nlines} lines of the text report, ${ntexts} findings in the JSON\n${report}")
  endif()
  set(named 0)
  math(EXPR last "${nlines} - 1")
  foreach(i RANGE ${last})
    list(GET lines ${i} line)
    list(GET texts ${i} resolved)
    string(REPLACE "  " ";" columns "${line}")
    list(GET columns 1 place)
    list(SUBLIST columns 4 -1 rest)
    list(JOIN rest "  " line_text)
    string(REPLACE "Beteiligte(r) ${in_json}'" "Beteiligte(r) ${in_line}'" as_line "${resolved}")
    if(NOT line_text STREQUAL as_line)
      message(FATAL_ERROR "${what}: the text report says\n${line_text}\nthe JSON's resolvedText\n${resolved}")
    endif()
    if(line_text MATCHES "USB")
      string(FIND "${resolved}" ", Beteiligte(r) ${in_json}'" in_resolved)
      string(FIND "${place}" ", Beteiligte(r) ${in_line}" in_place REVERSE)
      string(LENGTH "${place}" place_length)
      string(LENGTH ", Beteiligte(r) ${in_line}" tail_length)
      math(EXPR tail_at "${place_length} - ${tail_length}")
      if(in_resolved EQUAL -1 OR NOT in_place EQUAL tail_at)
        message(FATAL_ERROR "${what}: the finding does not name the participant ${in_line}:\n${line}\n${resolved}")
      endif()
      math(EXPR named "${named} + 1")
    endif()
  endforeach()
  if(named EQUAL 0)
    message(FATAL_ERROR "${what}: no finding names the participant:\n${report}")
  endif()
endforeach()
