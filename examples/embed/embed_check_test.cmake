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
# A participant whose number is no number: named as the declaration gives it.
string(REPLACE "<Usb nr=\"2\">" "<Usb nr=\"x\">" partnership "${partnership}")
file(WRITE ${WORK_DIR}/participant-x.xml "${partnership}")

# declaration | what its texts must show
set(cases
  "${WORK_DIR}/row.xml|, lfd. Nr. 2'"
  "${WORK_DIR}/participant.xml|, Beteiligte(r) 2'"
  "${WORK_DIR}/participant-x.xml|, Beteiligte(r) x'"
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
  # Every text as the command shows it, no reference left raw.
  string(FIND "${embedded}" "${lines}" at)
  string(FIND "${embedded}" "${shown}" shown_at)
  if(at EQUAL -1 OR embedded MATCHES "[$]" OR shown_at EQUAL -1)
    message(FATAL_ERROR "embed_check ${declaration} shows\n${embedded}\nthe command resolves\n${lines}")
  endif()
endforeach()

# A declaration in the reduced form without faults is read and printed as the full one is.
run(${EMBED} ${MODULE} ${examples}/small-business-reduced.xml ${WORK_DIR}/out/)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT EXISTS ${WORK_DIR}/out/small-business-reduced.pdf
   OR NOT out MATCHES "^0 findings, status 0\ndata block of [1-9][0-9]* bytes\nwrote [^\n]*/out/small-business-reduced\\.pdf\n$")
  message(FATAL_ERROR "embed_check reduced form: exit ${rc}, stdout ${out}, stderr ${err}")
endif()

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

# A module without the table of the fields beside it.
file(MAKE_DIRECTORY ${WORK_DIR}/alone/lib)
file(COPY ${MODULE} DESTINATION ${WORK_DIR}/alone/lib)
get_filename_component(module_name ${MODULE} NAME)
run(${EMBED} ${WORK_DIR}/alone/lib/${module_name} ${examples}/typical-errors.xml)
if(NOT rc EQUAL 2 OR NOT out STREQUAL ""
   OR NOT err STREQUAL "embed_check: cannot read the table of the fields \"${WORK_DIR}/alone/lib/../share/euer2016/fields.tsv\"\n")
  message(FATAL_ERROR "embed_check without the table of the fields: exit ${rc}, stdout ${out}, stderr ${err}")
endif()
