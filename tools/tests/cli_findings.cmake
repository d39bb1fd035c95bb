# The findings as a reader meets them: each text line names the form, the
# form line ("Zeile"), the participant and the rule; field references are
# resolved in the text; a numbered finding says what it means; a declaration
# that could not be read says "not checked". The JSON document keeps the
# module's raw text and adds the resolved one, the counts, the file name, the
# format version and the failure. SOURCE_DIR is the source tree, WORK_DIR a
# scratch directory.
cmake_policy(SET CMP0054 NEW)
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
# The surplus and the deficit sum of one ER group, both malformed: each finding
# must say which of the two it means.
string(REPLACE "<Feld nr=\"6607055\" index=\"1\" lfdNr=\"1\" wert=\"-600,00\"/>"
  "<Feld nr=\"6607055\" index=\"1\" lfdNr=\"1\" wert=\"-600\"/><Feld nr=\"6607063\" index=\"1\" lfdNr=\"1\" wert=\"600\"/>"
  er_sums "${partnership}")
file(WRITE ${WORK_DIR}/er-sums.xml "${er_sums}")

# Text report: DECLARATION|EXIT|a regular expression every report must match (one line each).
set(text_cases
  "${examples}/typical-errors.xml|1|^error  EÜR Zeile 14  6000401  formale Prüfung  Feld '[^'$]+': Geldbeträge "
  "${examples}/typical-errors.xml|1|(^|\n)error  EÜR Zeile 2  6000023  Regel 600013  Die Adressangaben zum Betrieb"
  "${examples}/typical-errors.xml|1|\n4 errors, 0 hints. status 610001002 \\(RAVO_GLOBAL_PRUEF_FEHLER\\)\n$"
  "${WORK_DIR}/participant-id.xml|1|(^|\n)error  SE Zeile 5, Beteiligte\\(r\\) 1  6300004  formale Prüfung  Feld '[^'$]+, Beteiligte\\(r\\) 1': Ungültige Identifikationsnummer\\.\n"
  "${WORK_DIR}/row-3.xml|1|^error  EÜR Zeile 78  6006706  formale Prüfung  Feld '[^'$]+, Index 3': "
  "${WORK_DIR}/er-sums.xml|1|(^|\n)error  ER Zeile 8, Beteiligte\\(r\\) 1  6607055  formale Prüfung  Feld 'Mehrbeträge: Andere \\(zum Beispiel grundstücksgleiche Rechte\\): Gewinnneutrale Zu- und Abgänge, Summe, Beteiligte\\(r\\) 1': "
  "${WORK_DIR}/er-sums.xml|1|(^|\n)error  ER Zeile 23, Beteiligte\\(r\\) 1  6607063  formale Prüfung  Feld 'Minderbeträge: Andere \\(zum Beispiel grundstücksgleiche Rechte\\): Gewinnneutrale Zu- und Abgänge, Summe, Beteiligte\\(r\\) 1': "
  "${WORK_DIR}/version-3.xml|1|^error  -  -  -  finding 10432 of block EUER-2016-0001: Die Versionsnummer des Datensatzes \\(Attribut version von <Jahressteuererklaerung>\\) ist nicht 2\\.\n1 error, 0 hints. "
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
  "${examples}/typical-errors.xml|formatVersion|2"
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
  "${WORK_DIR}/row-3.xml|^Feld '[^'$]+, Index 3': "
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
