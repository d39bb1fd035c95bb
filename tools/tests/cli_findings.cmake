# The findings as a reader meets them: each text line names the form, the
# form line ("Zeile"), the participant and the rule; field references are
# resolved in the text; a numbered finding says what it means; a declaration
# that could not be read says "not checked". The JSON document keeps the
# module's raw text and adds the resolved one, the counts, the file name, the
# format version and the failure. SOURCE_DIR is the source tree, WORK_DIR a
# scratch directory.
cmake_policy(SET CMP0054 NEW)
cmake_policy(SET CMP0007 NEW)
set(examples ${SOURCE_DIR}/examples)

function(run)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Declarations made from the examples: NAME|EXAMPLE|FROM|TO (one replacement).
file(READ ${examples}/small-business-full.xml small)
file(READ ${examples}/partnership-three-participants.xml partnership)
string(REPLACE "Jahressteuererklaerung version=\"2\"" "Jahressteuererklaerung version=\"3\"" v3 "${small}")
file(WRITE ${WORK_DIR}/version-3.xml "${v3}")
string(REPLACE "wert=\"29346185731\"" "wert=\"2934618573X\"" bad_id "${partnership}")
file(WRITE ${WORK_DIR}/participant-id.xml "${bad_id}")
string(REGEX REPLACE "(<Feld nr=\"6000401\"[^>]*/>)" "\\1<Feld nr=\"6006706\" index=\"3\" lfdNr=\"1\" wert=\"12x\"/>"
  row3 "${small}")
file(WRITE ${WORK_DIR}/row-3.xml "${row3}")
file(WRITE ${WORK_DIR}/not-xml.xml "Einnahmen 2016: 48.600 EUR\n")
# Well-formed XML without a data-block header: its block has no ticket to name.
file(WRITE ${WORK_DIR}/no-header.xml "<html><body/></html>\n")
# The surplus and the deficit sum of one ER group, both malformed: each finding
# must say which of the two it means.
string(REPLACE "<Feld nr=\"6607055\" index=\"1\" lfdNr=\"1\" wert=\"-600,00\"/>"
  "<Feld nr=\"6607055\" index=\"1\" lfdNr=\"1\" wert=\"-600\"/><Feld nr=\"6607063\" index=\"1\" lfdNr=\"1\" wert=\"600\"/>"
  er_sums "${partnership}")
file(WRITE ${WORK_DIR}/er-sums.xml "${er_sums}")
# An asset of the schedule in row 5.
string(REGEX REPLACE "(<Feld nr=\"6000401\"[^>]*/>)"
  "\\1<Feld nr=\"6007014\" index=\"5\" lfdNr=\"1\" wert=\"1000,00\"/><Feld nr=\"6007305\" index=\"5\" lfdNr=\"1\" wert=\"Maschine\"/>"
  row5 "${small}")
file(WRITE ${WORK_DIR}/row-5.xml "${row5}")
# Well-formed, but a field given twice, or without its serial number.
string(REGEX REPLACE "(<Feld nr=\"6000401\"[^>]*/>)" "\\1\\1" twice "${small}")
file(WRITE ${WORK_DIR}/twice.xml "${twice}")
string(REGEX REPLACE "(<Feld nr=\"6000401\"[^>]*) lfdNr=\"1\"" "\\1" no_lfdnr "${small}")
file(WRITE ${WORK_DIR}/no-lfdnr.xml "${no_lfdnr}")
file(WRITE ${WORK_DIR}/doctype.xml "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY a \"b\">]>\n<x/>")
set(seeds ${SOURCE_DIR}/fuzz/seeds/whole)

# Text report: DECLARATION|EXIT|a regular expression every report must match (one line each).
set(text_cases
  "${examples}/typical-errors.xml|1|^error  EÜR Zeile 14  6000401  formale Prüfung  Feld '[^'$]+': Geldbeträge "
  "${examples}/typical-errors.xml|1|(^|\n)error  EÜR Zeile 2  6000023  Regel 600013  Die Adressangaben zum Betrieb"
  "${examples}/typical-errors.xml|1|\n4 errors, 0 hints. status 610001002 \\(RAVO_GLOBAL_PRUEF_FEHLER\\)\n$"
  "${WORK_DIR}/participant-id.xml|1|(^|\n)error  SE Zeile 5, Beteiligte\\(r\\) 1  6300004  formale Prüfung  Feld '[^'$]+, Beteiligte\\(r\\) 1': Ungültige Identifikationsnummer\\.\n"
  "${WORK_DIR}/er-sums.xml|1|(^|\n)error  ER Zeile 8, Beteiligte\\(r\\) 1  6607055  formale Prüfung  Feld 'Mehrbeträge: Andere \\(zum Beispiel grundstücksgleiche Rechte\\): Gewinnneutrale Zu- und Abgänge, Summe, Beteiligte\\(r\\) 1': "
  "${WORK_DIR}/er-sums.xml|1|(^|\n)error  ER Zeile 23, Beteiligte\\(r\\) 1  6607063  formale Prüfung  Feld 'Minderbeträge: Andere \\(zum Beispiel grundstücksgleiche Rechte\\): Gewinnneutrale Zu- und Abgänge, Summe, Beteiligte\\(r\\) 1': "
  "${WORK_DIR}/row-3.xml|1|^error  EÜR Zeile 78, lfd\\. Nr\\. 3  6006706  formale Prüfung  Feld '[^'$]+, lfd\\. Nr\\. 3': "
  "${WORK_DIR}/row-5.xml|1|(^|\n)error  EÜR Zeile 73, lfd\\. Nr\\. 5  6007305  Regel 600663  Das einzelne Wirtschaftsgut"
  "${WORK_DIR}/row-5.xml|1|(^|\n)error  AVEÜR Zeile 3, lfd\\. Nr\\. 5  6007011  Regel 606500  Bei der Einzelaufstellung"
  "${WORK_DIR}/row-5.xml|1|(^|\n)error  AVEÜR Zeile 3  6007015  Regel 606700  "
  "${seeds}/avse-intangible-assets-first.xml|1|(^|\n)error  AVSE Zeile 12, lfd\\. Nr\\. 1, Beteiligte\\(r\\) 1  6507244  Regel 656515  [^\n]*\nerror  AVSE Zeile 12, lfd\\. Nr\\. 2, Beteiligte\\(r\\) 1  6507244  Regel 656515  "
  "${WORK_DIR}/twice.xml|2|^not checked: reading failed: XML Reader: Zeile [0-9]+ \\(Spalte [0-9]+\\): Feld 6000401 lfdNr 1 Index 1 doppelt vorhanden. status 610301006 \\(RAVO_IO_PARSE_FEHLER\\)\n$"
  "${WORK_DIR}/version-3.xml|1|^error  -  -  -  finding 10432 of block EUER-2016-0001: Die Versionsnummer des Datensatzes \\(Attribut version von <Jahressteuererklaerung>\\) ist nicht 2\\.\n1 error, 0 hints. "
  "${WORK_DIR}/no-header.xml|1|(^|\n)error  -  -  -  finding 10422: Der Empfänger \\(Finanzamt\\) im NutzdatenHeader fehlt\\.\n"
  "${WORK_DIR}/not-xml.xml|2|^not checked: reading failed: XML Reader: [^\n]*. status 610301006 \\(RAVO_IO_PARSE_FEHLER\\)\n$"
)
foreach(case IN LISTS text_cases)
  string(FIND "${case}" "|" a)
  string(SUBSTRING "${case}" 0 ${a} file)
  math(EXPR a "${a} + 1")
  string(SUBSTRING "${case}" ${a} 1 exit_code)
  math(EXPR a "${a} + 2")
  string(SUBSTRING "${case}" ${a} -1 pattern)
  run(check ${file})
  if(NOT rc EQUAL exit_code OR NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "check ${file}: exit ${rc} (want ${exit_code}), report does not match \"${pattern}\":\n${out}")
  endif()
endforeach()

# JSON: DECLARATION|a JSON path (members separated by '/')|the value.
set(json_cases
  "${examples}/typical-errors.xml|formatVersion|4"
  "${examples}/typical-errors.xml|file|${examples}/typical-errors.xml"
  "${examples}/typical-errors.xml|checked|ON"
  "${examples}/typical-errors.xml|errors|4"
  "${examples}/typical-errors.xml|hints|0"
  "${examples}/typical-errors.xml|findings/0/text|Feld '$6000401/1.1$': Geldbeträge müssen vom Format '0,00' oder '-0,00' mit genau 2 Nachkommastellen sein. Leerzeichen oder Punkte sind nicht zulässig."
  "${WORK_DIR}/participant-id.xml|findings/0/text|Feld '$6600004/1.1@1$': Ungültige Identifikationsnummer."
  "${WORK_DIR}/version-3.xml|numberedFindings/0/id|10432"
  "${WORK_DIR}/version-3.xml|numberedFindings/0/text|Die Versionsnummer des Datensatzes (Attribut version von <Jahressteuererklaerung>) ist nicht 2."
  "${WORK_DIR}/version-3.xml|errors|1"
  "${WORK_DIR}/not-xml.xml|checked|OFF"
  "${WORK_DIR}/not-xml.xml|failure/step|read"
  "${WORK_DIR}/not-xml.xml|status|610301006"
  "${WORK_DIR}/not-xml.xml|failure/note|the declaration \"${WORK_DIR}/not-xml.xml\" is not well-formed XML"
  "${WORK_DIR}/twice.xml|failure/note|the declaration \"${WORK_DIR}/twice.xml\" is well-formed XML, but its content breaks the format"
  "${WORK_DIR}/no-lfdnr.xml|failure/note|the declaration \"${WORK_DIR}/no-lfdnr.xml\" is well-formed XML, but its content breaks the format"
  "${WORK_DIR}/doctype.xml|failure/note|the declaration \"${WORK_DIR}/doctype.xml\" is XML, but no declaration of this data type in the full or the reduced form"
  "${WORK_DIR}/row-5.xml|findings/0/lastIndex|5"
  "${WORK_DIR}/row-5.xml|rules|all"
)
foreach(case IN LISTS json_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 path)
  list(SUBLIST parts 2 -1 value)
  string(REPLACE "/" ";" members "${path}")
  run(check ${file} --json)
  string(JSON got ERROR_VARIABLE missing GET "${out}" ${members})
  if(NOT missing STREQUAL "NOTFOUND" OR NOT got STREQUAL "${value}")
    message(FATAL_ERROR "check ${file} --json: ${path} is \"${got}\" ${missing}, want \"${value}\"")
  endif()
endforeach()

# The resolved texts (labels may be added to the print's list: only their shape is fixed here).
# DECLARATION|regular expression of findings 0's resolvedText
set(resolved_cases
  "${examples}/typical-errors.xml|^Feld '[^'$]+': Geldbeträge müssen vom Format '0,00' oder '-0,00' mit genau 2 Nachkommastellen sein\\. Leerzeichen oder Punkte sind nicht zulässig\\.$"
  "${WORK_DIR}/participant-id.xml|^Feld '[^'$]+, Beteiligte\\(r\\) 1': Ungültige Identifikationsnummer\\.$"
  "${WORK_DIR}/row-3.xml|^Feld '[^'$]+, lfd\\. Nr\\. 3': "
)
foreach(case IN LISTS resolved_cases)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} file)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 pattern)
  run(check ${file} --json)
  string(JSON got GET "${out}" findings 0 resolvedText)
  if(NOT got MATCHES "${pattern}")
    message(FATAL_ERROR "check ${file} --json: resolvedText \"${got}\" does not match \"${pattern}\"")
  endif()
endforeach()

# The failure's reason is the module's own line, as on stderr.
run(check ${WORK_DIR}/not-xml.xml --json)
string(JSON reason GET "${out}" failure reason)
string(FIND "${err}" ": ${reason}\n" at)
if(NOT reason MATCHES "^XML Reader: " OR at EQUAL -1)
  message(FATAL_ERROR "not XML: reason \"${reason}\", stderr ${err}")
endif()

# The command's line on a refused read comes first on stderr, as the JSON's
# note says it: DECLARATION|the note.
set(read_refusals
  "not-xml.xml|is not well-formed XML"
  "twice.xml|is well-formed XML, but its content breaks the format"
  "no-lfdnr.xml|is well-formed XML, but its content breaks the format"
  "doctype.xml|is XML, but no declaration of this data type in the full or the reduced form"
)
foreach(case IN LISTS read_refusals)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  run(check ${WORK_DIR}/${file})
  string(FIND "${err}" "euer2016: the declaration \"${WORK_DIR}/${file}\" ${line}; the module's message follows\neuer2016: reading the declaration " at)
  if(NOT rc EQUAL 2 OR NOT at EQUAL 0)
    message(FATAL_ERROR "check ${file}: exit ${rc}, stderr ${err}")
  endif()
endforeach()

# No two findings of a declaration read alike: a rule that reports in two
# rows, or for two participants, says where each stands; and every finding
# in a row from 2 on names its row where it stands (the text's lines and the
# JSON's findings come in one order).
file(GLOB seed_files ${seeds}/*.xml)
if(NOT seed_files)
  message(FATAL_ERROR "${seeds} holds no declaration: nothing to check")
endif()
foreach(seed IN LISTS seed_files)
  run(check ${seed})
  string(REPLACE ";" "," lines "${out}")
  string(REPLACE "\n" ";" lines "${lines}")
  set(text_lines ${lines})
  list(LENGTH lines all)
  list(REMOVE_DUPLICATES lines)
  list(LENGTH lines distinct)
  if(NOT all EQUAL distinct)
    message(FATAL_ERROR "check ${seed}: two findings read alike:\n${out}")
  endif()
  run(check ${seed} --json)
  string(JSON nfindings LENGTH "${out}" findings)
  if(nfindings EQUAL 0)
    continue()
  endif()
  math(EXPR last "${nfindings} - 1")
  foreach(i RANGE ${last})
    string(JSON row GET "${out}" findings ${i} lastIndex)
    if(row MATCHES "^[0-9]+$" AND row GREATER 1)
      list(GET text_lines ${i} line)
      if(NOT line MATCHES "^[a-z]+  ([^ ][^\n]*, )?lfd\\. Nr\\. ${row}(, Exemplar [0-9]+)?(, Beteiligte\\(r\\) [^ ]+)?  ")
        message(FATAL_ERROR "check ${seed}: finding ${i} in row ${row} does not name it: ${line}")
      endif()
    endif()
  endforeach()
endforeach()

# What a run says beyond its findings: a summary that names the rules when
# not all of them ran (the formal check runs with the error rules only), a
# write or print of a declaration with errors, or of one whose values only
# the hint rules saw, a data block of write given back as a declaration, a
# document that holds no declaration.
# Arguments (as a shell splits them; WORK for WORK_DIR, EX for the examples)
# | exit | regular expression of stdout | of stderr ("." stands for ";").
file(MAKE_DIRECTORY ${WORK_DIR}/pdf)
execute_process(COMMAND ${CLI} write ${examples}/small-business-reduced.xml -o ${WORK_DIR}/written.xml RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "write of the reduced example: exit ${rc}")
endif()
set(typical ${examples}/typical-errors.xml)
# Well-formed documents that hold no declaration: the module checks them as
# an empty one; the command says first what they hold. One that is not
# well-formed is the reader's refusal, said as such.
file(WRITE ${WORK_DIR}/a.xml "<a/>")
file(WRITE ${WORK_DIR}/page.html "<html><body><p>Einnahmen 2016: 48.600 EUR</p></body></html>")
file(WRITE ${WORK_DIR}/broken.xml "<a><b></a>")
set(no_declaration "holds no declaration of this data type \\(no Nutzdatenblock with a Jahressteuererklaerung\\). the module checks it as an empty declaration")
set(run_cases
  "check WORK/a.xml|1|\n22 errors, 0 hints. status 610001002 \\(RAVO_GLOBAL_PRUEF_FEHLER\\)\n$|^euer2016: the document \"${WORK_DIR}/a.xml\" ${no_declaration}\n$"
  "write WORK/page.html -o WORK/page-block.xml|1|\n22 errors, 0 hints|^euer2016: the document \"${WORK_DIR}/page.html\" ${no_declaration}\neuer2016: the written declaration \"${WORK_DIR}/page.html\" has 22 errors \\(see the report\\)\n$"
  "check WORK/broken.xml|2|^not checked: reading failed|^euer2016: the declaration \"${WORK_DIR}/broken.xml\" is not well-formed XML. the module's message follows\neuer2016: reading the declaration [^\n]*\n$"
  "check EX/typical-errors.xml --rules hints|0|^0 errors, 0 hints. status 0 \\(RAVO_OK\\). only the hint rules ran, not the formal check nor the error rules\n$|^$"
  "check EX/typical-errors.xml --rules errors|1|\n4 errors, 0 hints. status 610001002 \\(RAVO_GLOBAL_PRUEF_FEHLER\\). only the formal check and the error rules ran, not the hint rules\n$|^$"
  "check EX/typical-errors.xml --rules all|1|\n4 errors, 0 hints. status 610001002 \\(RAVO_GLOBAL_PRUEF_FEHLER\\)\n$|^$"
  "write EX/typical-errors.xml -o WORK/typical.xml|1|\n4 errors, 0 hints. status 610001002 \\(RAVO_GLOBAL_PRUEF_FEHLER\\)\n$|^euer2016: the written declaration \"${typical}\" has 4 errors \\(see the report\\)\n$"
  "write EX/typical-errors.xml|1|^<|^error  EÜR Zeile 14 .*\neuer2016: the written declaration \"${typical}\" has 4 errors \\(see the report\\)\n$"
  "write EX/typical-errors.xml --rules hints -o WORK/unchecked.xml|0|^0 errors, 0 hints. status 0 \\(RAVO_OK\\). only the hint rules ran, not the formal check nor the error rules\n$|^euer2016: only the hint rules checked the written declaration \"${typical}\": the formal check and the error rules did not run, so its values are written unchecked\n$"
  "print EX/typical-errors.xml --rules hints -o WORK/pdf|0|\nwrote ${WORK_DIR}/pdf/typical-errors.pdf\n$|^euer2016: only the hint rules checked the printed declaration \"${typical}\": the formal check and the error rules did not run, so its values are printed unchecked\n$"
  "write EX/small-business-full.xml -o WORK/clean.xml|0|^0 errors, 0 hints. status 0 \\(RAVO_OK\\)\n$|^$"
  "check WORK/written.xml|2|\nnot checked: processing failed: [^\n]*Eingefuegt-Kennzeichen[^\n]*. status 610301106 \\(RAVO_IO_READER_UNERWARTETE_ELEMENTE\\)\n$|^euer2016: the declaration \"${WORK_DIR}/written.xml\" holds the fields 0100070, 0100076 and 6000027 \"Steuernummer\", which the module fills in itself, as a data block written by write does. the module takes no such block as a declaration. the module's message follows\neuer2016: processing the declaration "
)
foreach(case IN LISTS run_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 argtext)
  list(GET parts 1 exit_code)
  list(GET parts 2 out_pattern)
  list(GET parts 3 err_pattern)
  string(REPLACE "EX/" "${examples}/" argtext "${argtext}")
  string(REPLACE "WORK/" "${WORK_DIR}/" argtext "${argtext}")
  separate_arguments(args UNIX_COMMAND "${argtext}")
  run(${args})
  if(NOT rc EQUAL exit_code OR NOT out MATCHES "${out_pattern}" OR NOT err MATCHES "${err_pattern}")
    message(FATAL_ERROR "${argtext}: exit ${rc} (want ${exit_code})\nstdout (want ${out_pattern}):\n${out}\nstderr (want ${err_pattern}):\n${err}")
  endif()
endforeach()

# The same in the JSON: ARGUMENTS|a JSON path|the value ("." stands for ";").
set(run_json_cases
  "check WORK/page.html|note|the document \"${WORK_DIR}/page.html\" holds no declaration of this data type (no Nutzdatenblock with a Jahressteuererklaerung). the module checks it as an empty declaration"
  "check WORK/page.html|checked|ON"
  "check EX/typical-errors.xml --rules hints|rules|hints"
  "check EX/typical-errors.xml --rules hints|checked|ON"
  "check EX/typical-errors.xml --rules hints|errors|0"
  "check EX/typical-errors.xml --rules errors|rules|errors"
  "check EX/typical-errors.xml|rules|all"
  "write EX/typical-errors.xml -o WORK/typical.xml|errors|4"
  "check WORK/written.xml|failure/step|process"
  "check WORK/written.xml|failure/note|the declaration \"${WORK_DIR}/written.xml\" holds the fields 0100070, 0100076 and 6000027 \"Steuernummer\", which the module fills in itself, as a data block written by write does. the module takes no such block as a declaration"
  "check WORK/written.xml|numberedFindings/0/id|10432"
)
foreach(case IN LISTS run_json_cases)
  string(FIND "${case}" "|" a)
  string(SUBSTRING "${case}" 0 ${a} argtext)
  math(EXPR a "${a} + 1")
  string(SUBSTRING "${case}" ${a} -1 rest)
  string(FIND "${rest}" "|" b)
  string(SUBSTRING "${rest}" 0 ${b} path)
  math(EXPR b "${b} + 1")
  string(SUBSTRING "${rest}" ${b} -1 value)
  string(REPLACE "EX/" "${examples}/" argtext "${argtext}")
  string(REPLACE "WORK/" "${WORK_DIR}/" argtext "${argtext}")
  separate_arguments(args UNIX_COMMAND "${argtext}")
  string(REPLACE "/" ";" members "${path}")
  run(${args} --json)
  string(JSON got ERROR_VARIABLE missing GET "${out}" ${members})
  string(REPLACE ";" "." got "${got}")
  if(NOT missing STREQUAL "NOTFOUND" OR NOT got STREQUAL "${value}")
    message(FATAL_ERROR "${argtext} --json: ${path} is \"${got}\" ${missing}, want \"${value}\"")
  endif()
endforeach()

# A declaration that is one has no note.
run(check ${examples}/small-business-full.xml --json)
string(JSON note ERROR_VARIABLE missing GET "${out}" note)
if(missing STREQUAL "NOTFOUND")
  message(FATAL_ERROR "check of a declaration --json has the note \"${note}\"")
endif()
