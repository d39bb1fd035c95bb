# Runs the embedding example as a tax program's developer would: a print into
# a directory; declarations with faults, whose findings it shows with their
# field references resolved from the table of the fields beside the module,
# as euer2016 check resolves them (a row of a repeated group, a participant's
# field, fields of the main form, a declaration in the reduced form), and a
# finding by number alone; declarations in either form that the module cannot
# read, refused with the reader's reason as the command gives it; a print
# into a directory that does not exist, refused as such; and a module without
# the table beside it.
# EMBED is the example, MODULE the module, CLI the command-line host,
# SOURCE_DIR the source tree, WORK_DIR a scratch directory (emptied first).
set(examples ${SOURCE_DIR}/examples)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/out)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# A print into a directory: the declaration's name.
run(${EMBED} ${MODULE} ${examples}/euer2016_einzelunternehmen.xml ${WORK_DIR}/out/)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT EXISTS ${WORK_DIR}/out/euer2016_einzelunternehmen.pdf
   OR NOT out MATCHES "^0 findings, status 0\ndata block of [1-9][0-9]* bytes\nwrote [^\n]*/out/euer2016_einzelunternehmen\\.pdf\n$")
  message(FATAL_ERROR "embed_check print: exit ${rc}, stdout ${out}, stderr ${err}")
endif()
# What it wrote is a whole PDF, not an empty or cut-off file: "%PDF-" first, "%%EOF" last.
set(pdf ${WORK_DIR}/out/euer2016_einzelunternehmen.pdf)
file(SIZE ${pdf} size)
file(READ ${pdf} head LIMIT 5 HEX)
math(EXPR tail_at "${size} - 8")
if(tail_at LESS 0)
  set(tail_at 0)
endif()
file(READ ${pdf} tail OFFSET ${tail_at} HEX)
if(NOT head STREQUAL "255044462d" OR NOT tail MATCHES "2525454f46(0d)?(0a)?$")
  message(FATAL_ERROR "embed_check print: the file written (${size} bytes) is no whole PDF: ${head} … ${tail}")
endif()

# Faulty values: an amount with letters O in row 2 of an asset list, and in
# the annex SE of participant 2.
file(READ ${examples}/euer2016_einzelunternehmen.xml sole)
string(REPLACE "nr=\"6007306\" index=\"2\" lfdNr=\"1\" wert=\"1500,00\"" "nr=\"6007306\" index=\"2\" lfdNr=\"1\" wert=\"1500,OO\""
  sole "${sole}")
file(WRITE ${WORK_DIR}/row.xml "${sole}")
file(READ ${examples}/partnership-three-participants.xml partnership)
string(REPLACE "nr=\"6300601\" index=\"1\" lfdNr=\"1\" wert=\"4800,00\"" "nr=\"6300601\" index=\"1\" lfdNr=\"1\" wert=\"4800,OO\""
  partnership "${partnership}")
file(WRITE ${WORK_DIR}/participant.xml "${partnership}")
# A header whose data-set version is not 2: a finding by number alone.
file(READ ${examples}/small-business-full.xml small)
string(REPLACE "Jahressteuererklaerung version=\"2\"" "Jahressteuererklaerung version=\"3\"" version "${small}")
file(WRITE ${WORK_DIR}/version-3.xml "${version}")
# The reduced form: an amount with letters O in the main form.
file(READ ${examples}/small-business-reduced.xml reduced)
string(REPLACE "nr=\"6000401\" index=\"1\" wert=\"48600,00\"" "nr=\"6000401\" index=\"1\" wert=\"48600,OO\""
  reduced_fault "${reduced}")
file(WRITE ${WORK_DIR}/reduced.xml "${reduced_fault}")
# A participant whose number is no number, one with a dollar sign, an empty
# one, and a participant's field outside any Usb: each named as the
# declaration gives it, the last two Beteiligte(r) "".
foreach(shape "x|<Usb nr=\"x\">" "dollar|<Usb nr=\"$x\">" "empty|<Usb nr=\"\">"
    "outside|<Feld nr=\"6600001\" index=\"1\" lfdNr=\"1\" wert=\"Berger\"/><Usb nr=\"2\">")
  string(REPLACE "|" ";" shape "${shape}")
  list(GET shape 0 name)
  list(GET shape 1 given)
  string(REPLACE "<Usb nr=\"2\">" "${given}" changed "${partnership}")
  file(WRITE ${WORK_DIR}/participant-${name}.xml "${changed}")
endforeach()

# declaration | what its texts must show
set(cases
  "${WORK_DIR}/row.xml|, lfd. Nr. 2'"
  "${WORK_DIR}/participant.xml|, Beteiligte(r) 2'"
  "${WORK_DIR}/participant-x.xml|, Beteiligte(r) x'"
  "${WORK_DIR}/participant-dollar.xml|, Beteiligte(r) $x'"
  "${WORK_DIR}/participant-empty.xml|, Beteiligte(r) \"\"'"
  "${WORK_DIR}/participant-outside.xml|, Beteiligte(r) \"\"'"
  "${examples}/typical-errors.xml|Feld 'Umsatzsteuerpflichtige Betriebseinnahmen'"
  "${WORK_DIR}/reduced.xml|Feld 'Umsatzsteuerpflichtige Betriebseinnahmen'"
  "${WORK_DIR}/version-3.xml|\n  error: finding 10432 of block ")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 declaration)
  list(GET fields 1 shown)
  run(${EMBED} ${MODULE} ${declaration})
  set(embedded "${out}")
  if(NOT rc EQUAL 1 OR NOT err STREQUAL "")
    message(FATAL_ERROR "embed_check ${declaration}: exit ${rc}, stdout ${out}, stderr ${err}")
  endif()
  # The lines the command's resolved texts give, in the collector's order.
  run(${CLI} check ${declaration} --json)
  set(lines "")
  foreach(list findings detailedFindings)
    string(JSON n LENGTH "${out}" ${list})
    if(n EQUAL 0)
      continue()
    endif()
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      if(list STREQUAL "findings")
        string(JSON kind GET "${out}" ${list} ${i} kind)
      else()
        set(kind error)
      endif()
      string(JSON text GET "${out}" ${list} ${i} resolvedText)
      string(APPEND lines "  ${kind}: ${text}\n")
    endforeach()
  endforeach()
  # Every text as the command shows it, no reference left raw ($6000401/1.1).
  string(FIND "${embedded}" "${lines}" at)
  string(FIND "${embedded}" "${shown}" shown_at)
  if(at EQUAL -1 OR embedded MATCHES "[$][0-9A-Za-z]+/[0-9]+\\.[0-9]+" OR shown_at EQUAL -1)
    message(FATAL_ERROR "embed_check ${declaration} shows\n${embedded}\nthe command resolves\n${lines}")
  endif()
endforeach()

# A declaration in the reduced form without faults is read and printed as the full one is.
run(${EMBED} ${MODULE} ${examples}/small-business-reduced.xml ${WORK_DIR}/out/)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT EXISTS ${WORK_DIR}/out/small-business-reduced.pdf
   OR NOT out MATCHES "^0 findings, status 0\ndata block of [1-9][0-9]* bytes\nwrote [^\n]*/out/small-business-reduced\\.pdf\n$")
  message(FATAL_ERROR "embed_check reduced form: exit ${rc}, stdout ${out}, stderr ${err}")
endif()

# Either form in UTF-16, with and without a byte-order mark, is told apart as
# the command tells it, and read clean.
string(REPLACE "encoding=\"UTF-8\"" "encoding=\"UTF-16\"" reduced_16 "${reduced}")
string(REPLACE "encoding=\"UTF-8\"" "encoding=\"UTF-16\"" small_16 "${small}")
file(WRITE ${WORK_DIR}/reduced-16-utf8.xml "${reduced_16}")
file(WRITE ${WORK_DIR}/full-16-utf8.xml "${small_16}")
foreach(case "reduced|UTF-16" "reduced|UTF-16BE" "full|UTF-16LE")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 form)
  list(GET case 1 encoding)
  execute_process(COMMAND iconv -f UTF-8 -t ${encoding} ${WORK_DIR}/${form}-16-utf8.xml
    OUTPUT_FILE ${WORK_DIR}/${form}-${encoding}.xml RESULT_VARIABLE iconv_rc)
  if(NOT iconv_rc EQUAL 0)
    message(FATAL_ERROR "iconv to ${encoding} failed")
  endif()
  run(${CLI} check ${WORK_DIR}/${form}-${encoding}.xml)
  set(command_out "${out}")
  run(${EMBED} ${MODULE} ${WORK_DIR}/${form}-${encoding}.xml)
  if(NOT command_out STREQUAL "0 errors, 0 hints; status 0 (RAVO_OK)\n" OR NOT rc EQUAL 0 OR NOT err STREQUAL ""
     OR NOT out MATCHES "^0 findings, status 0\ndata block of [1-9][0-9]* bytes\n$")
    message(FATAL_ERROR "embed_check, ${form} form in ${encoding}: exit ${rc}, stdout ${out}, stderr ${err}; "
      "the command: ${command_out}")
  endif()
endforeach()

# Declarations the module's reader refuses, one of each form: the reason is
# the reader's, the one the command gives.
string(REPLACE "<Feld nr=\"6000016\" index=\"1\" wert=\"Kramer\"/>"
  "<Feld nr=\"6000016\" index=\"1\" wert=\"Kramer\"/><Feld nr=\"6000016\" index=\"1\" wert=\"Kramer\"/>"
  reduced_twice "${reduced}")
file(WRITE ${WORK_DIR}/reduced-twice.xml "${reduced_twice}")
string(REPLACE "nr=\"6007306\" index=\"2\" lfdNr=\"1\"" "nr=\"6007306\" index=\"2\" lfdNr=\"x\"" sole_index "${sole}")
file(WRITE ${WORK_DIR}/full-index.xml "${sole_index}")
# declaration | form | the reader's words
set(refusals
  "${WORK_DIR}/reduced-twice.xml|reduced|Feld 6000016 lfdNr 1 Index 1 doppelt vorhanden"
  "${WORK_DIR}/full-index.xml|full|lfdNr in Feld 6007306 nicht numerisch")
foreach(entry IN LISTS refusals)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 declaration)
  list(GET fields 1 form)
  list(GET fields 2 words)
  run(${CLI} check ${declaration} --json)
  string(JSON reason ERROR_VARIABLE no_reason GET "${out}" failure reason)
  string(FIND "${reason}" "${words}" words_at)
  if(no_reason OR words_at EQUAL -1)
    message(FATAL_ERROR "euer2016 check ${declaration} gives no reader's reason with \"${words}\": ${out}")
  endif()
  run(${EMBED} ${MODULE} ${declaration})
  if(NOT rc EQUAL 2 OR NOT out STREQUAL ""
     OR NOT err STREQUAL "embed_check: reading the ${form} form ended with status 610301006: ${reason}\n")
    message(FATAL_ERROR "embed_check ${declaration}: exit ${rc}, stdout ${out}, stderr ${err}; the reason is ${reason}")
  endif()
endforeach()

# A directory that does not exist is said to be one; nothing is made.
run(${EMBED} ${MODULE} ${examples}/euer2016_einzelunternehmen.xml ${WORK_DIR}/missing/)
if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR EXISTS ${WORK_DIR}/missing
   OR NOT err STREQUAL "embed_check: output \"${WORK_DIR}/missing/\" names a directory that does not exist\n")
  message(FATAL_ERROR "embed_check into a missing directory: exit ${rc}, stdout ${out}, stderr ${err}")
endif()

# A table of the fields that is none is refused with its line, not taken for
# a table that knows no field.
file(MAKE_DIRECTORY ${WORK_DIR}/broken/lib ${WORK_DIR}/broken/share/euer2016)
file(COPY ${MODULE} DESTINATION ${WORK_DIR}/broken/lib)
get_filename_component(module_name ${MODULE} NAME)
file(READ ${SOURCE_DIR}/tools/data/fields.tsv table)
string(REPLACE "\n6000401\tEÜR\t14\t112\t" "\n6000401\tEÜR\t14\n" short_line "${table}")
set(twice "${table}6000401\tEÜR\t14\t112\tUmsätze\t1\t\n")
# what the table holds | what is refused
set(broken_tables
  "garbage\n|line 1: no header line of the columns field, form, zeile, kz, label, rows"
  "field\tform\tzeile\tkz\tlabel\trows\tfilledBy\n|line 1: it holds no field"
  "field\tform\tzeile\tkz\tlabel\trows\tfilledBy\n6000401\tEÜR\t14\t112\tUmsätze\tx\t\n|line 2: rows \"x\" is no number from 1"
  "${short_line}|line [0-9]+: no field of six columns"
  "${twice}|line [0-9]+: field 6000401 stands twice")
foreach(entry IN LISTS broken_tables)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 content)
  list(GET entry 1 refused)
  file(WRITE ${WORK_DIR}/broken/share/euer2016/fields.tsv "${content}")
  run(${EMBED} ${WORK_DIR}/broken/lib/${module_name} ${examples}/typical-errors.xml)
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES
     "^embed_check: the table of the fields \"[^\"]*/broken/lib/../share/euer2016/fields.tsv\" is broken at ${refused}\n$")
    message(FATAL_ERROR "embed_check with a broken table (${refused}): exit ${rc}, stdout ${out}, stderr ${err}")
  endif()
endforeach()

# A module without the table of the fields beside it.
file(MAKE_DIRECTORY ${WORK_DIR}/alone/lib)
file(COPY ${MODULE} DESTINATION ${WORK_DIR}/alone/lib)
get_filename_component(module_name ${MODULE} NAME)
run(${EMBED} ${WORK_DIR}/alone/lib/${module_name} ${examples}/typical-errors.xml)
if(NOT rc EQUAL 2 OR NOT out STREQUAL ""
   OR NOT err STREQUAL "embed_check: cannot read the table of the fields \"${WORK_DIR}/alone/lib/../share/euer2016/fields.tsv\"\n")
  message(FATAL_ERROR "embed_check without the table of the fields: exit ${rc}, stdout ${out}, stderr ${err}")
endif()
