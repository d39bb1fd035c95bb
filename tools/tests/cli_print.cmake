# Runs `euer2016 print` on every bundled example and reads each PDF back with
# pdftotext: the header of every page (sender, tax number in its print form,
# period and page number), the tax office, values at their form lines, the
# test-case and preview notices, the file names that -o gives (a file or a
# directory), the JSON document (the one of `check`, with the files written)
# and the exit status (that of `check`). Faulty outputs, a failing print, a
# print out of memory and a declaration that cannot be processed are exit
# status 2 with a message, and nothing is written outside the directory
# given; while the host writes no file, nothing is written at all.
# CLI is the command-line host, PDFTOTEXT the text extractor, SOURCE_DIR the
# source tree, WORK_DIR a scratch directory (emptied first), REFUSAL_PROBE
# (where the build's allocator takes it) the probe that refuses a block of
# the heap.
set(examples ${SOURCE_DIR}/examples)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/all)

function(run)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# The text of a PDF as pdftotext lays it out, and its number of pages.
function(pdf_text file text_var pages_var)
  file(READ ${file} head LIMIT 5 HEX)
  if(NOT head STREQUAL "255044462d")  # "%PDF-"
    message(FATAL_ERROR "${file} is no PDF: ${head}")
  endif()
  execute_process(COMMAND ${PDFTOTEXT} -layout ${file} - RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pdftotext ${file}: ${rc} ${err}")
  endif()
  # pdftotext ends every page with a form feed.
  string(ASCII 12 form_feed)
  string(REGEX MATCHALL "${form_feed}" feeds "${text}")
  list(LENGTH feeds pages)
  set(${text_var} "${text}" PARENT_SCOPE)
  set(${pages_var} ${pages} PARENT_SCOPE)
endfunction()

function(count_matches regex text result)
  string(REGEX MATCHALL "${regex}" found "${text}")
  list(LENGTH found n)
  set(${result} ${n} PARENT_SCOPE)
endfunction()

# Prints one example (a file with -o FILE and --json; a test case into the
# shared directory with text output) and checks the document against
# `check`, the files and their text. SENDER, TAX_NUMBER and OFFICE head the
# pages; every further argument is a regular expression of one line of the
# print (form line, label, Kennzahl, value) that must be there.
function(check_example name sender tax_number office)
  set(file ${examples}/${name}.xml)
  set(pdf ${WORK_DIR}/${name}.pdf)

  # The document: that of check, with the one file written.
  run(check ${file} --json)
  set(check_rc ${rc})
  string(JSON status GET "${out}" status)
  string(JSON check_doc REMOVE "${out}" log)
  run(print ${file} -o ${pdf} --json)
  if(NOT rc EQUAL check_rc)
    message(FATAL_ERROR "print ${name}: exit ${rc}, check exits ${check_rc}: ${err}")
  endif()
  # A declaration with errors prints, and stderr says how many it has.
  string(JSON nfindings LENGTH "${out}" findings)
  string(JSON ndetailed LENGTH "${out}" detailedFindings)
  string(JSON nnumbered LENGTH "${out}" numberedFindings)
  math(EXPR errors "${ndetailed} + ${nnumbered}")
  if(nfindings GREATER 0)
    math(EXPR last "${nfindings} - 1")
    foreach(i RANGE ${last})
      string(JSON kind GET "${out}" findings ${i} kind)
      if(kind STREQUAL "error")
        math(EXPR errors "${errors} + 1")
      endif()
    endforeach()
  endif()
  if(errors EQUAL 0 AND NOT err STREQUAL "")
    message(FATAL_ERROR "print ${name}: stderr without errors: ${err}")
  endif()
  if(errors GREATER 0 AND NOT err MATCHES "^euer2016: the printed declaration \"[^\"]*\" has ${errors} errors? \\(see the report\\)\n$")
    message(FATAL_ERROR "print ${name}: ${errors} errors, stderr: ${err}")
  endif()
  string(JSON nfiles LENGTH "${out}" files)
  string(JSON written GET "${out}" files 0)
  if(NOT nfiles EQUAL 1 OR NOT written STREQUAL pdf OR NOT out MATCHES "\n  \"files\": \\[[^]]*\\]\n}\n$")
    message(FATAL_ERROR "print ${name} --json: ${nfiles} files (${written}), files not last: ${out}")
  endif()
  # The rest is check's document (CMake writes both in its own spelling).
  string(JSON print_doc REMOVE "${out}" files)
  string(JSON print_doc REMOVE "${print_doc}" log)
  if(NOT print_doc STREQUAL check_doc)
    message(FATAL_ERROR "print ${name} --json differs from check beyond the files:\n${print_doc}\n${check_doc}")
  endif()

  # Every page: tax number in print form, period and page number, then the sender.
  pdf_text(${pdf} text pages)
  string(REGEX REPLACE "([.+*?()])" "\\\\\\1" sender_re "${sender}")
  count_matches("Steuernummer ${tax_number} +2016 Seite [0-9]+ von ${pages}\n *${sender_re}\n" "${text}" headers)
  if(pages LESS 2 OR NOT headers EQUAL pages)
    message(FATAL_ERROR "print ${name}: ${headers} page headers on ${pages} pages:\n${text}")
  endif()
  foreach(page RANGE 1 ${pages})
    string(FIND "${text}" "2016 Seite ${page} von ${pages}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "print ${name}: no page ${page} of ${pages}")
    endif()
  endforeach()
  # The first page names the tax office and who the printout is for; a live
  # print of a real case carries no notice.
  foreach(want "Finanzamt ${office}" "Zur Vorlage beim Finanzamt")
    count_matches("${want}" "${text}" n)
    if(NOT n EQUAL 1)
      message(FATAL_ERROR "print ${name}: \"${want}\" ${n} times:\n${text}")
    endif()
  endforeach()
  if(text MATCHES "Testfall|Vorschau")
    message(FATAL_ERROR "print ${name}: a notice in a live print of a real case")
  endif()
  foreach(line ${ARGN})
    if(NOT text MATCHES "\n *${line}\n")
      message(FATAL_ERROR "print ${name}: no line \"${line}\" in\n${text}")
    endif()
  endforeach()

  # Into a directory: the declaration's name; the text report lists the file.
  # A test case carries its notice on every page.
  run(print ${file} -o ${WORK_DIR}/all --test-case)
  if(NOT rc EQUAL check_rc OR NOT out MATCHES "; status [0-9]+ \\([A-Z_]+\\)\nwrote ${WORK_DIR}/all/${name}\\.pdf\n$")
    message(FATAL_ERROR "print ${name} -o directory: exit ${rc}, stdout ${out}, stderr ${err}")
  endif()
  pdf_text(${WORK_DIR}/all/${name}.pdf text pages)
  count_matches("\\*\\*\\* Testfall \\*\\*\\*" "${text}" notices)
  if(NOT notices EQUAL pages)
    message(FATAL_ERROR "print ${name} --test-case: ${notices} notices on ${pages} pages")
  endif()
endfunction()

check_example(euer2016_einzelunternehmen "Müller Jürgen" "198/123/45675" "Musterstadt-Nord"
  "14 +Umsatzsteuerpflichtige Betriebseinnahmen +112 +42\\.500,00 +42\\.500,00"
  "37 +Miete und Pacht für Geschäftsräume und betrieblich genutzte +150 +890,12 +890,12"
  "40 +Aufwendungen für Telekommunikation +280 +1\\.150,00 +1\\.150,00"
  "4 +Beginn des Wirtschaftsjahres +131 +0101 +01\\.01\\.2016"
  "9 +Betrieb im Kalenderjahr/Wirtschaftsjahr veräußert oder +111 +1 +Ja"
  "3 Steuernummer +198/123/45675"
  "85 +Anzusetzender steuerpflichtiger Gewinn/Verlust +32\\.400,50")
check_example(euer2016_personengesellschaft "Öztürk & Weiß GbR" "181/815/08155" "Probstadt Außenstelle Süd"
  "Anlage SE, Beteiligte\\(r\\) 2 · Bernd Weiß – Sonderbetriebseinnahmen"
  "7 +Vergütungen für die Tätigkeit im Dienst der Gesellschaft +200 +18\\.000,00 +18\\.000,00"
  "20 +Gesamtsumme der gewinnwirksamen Erhöhungen +810 +-3\\.000,00 +-3\\.000,00"
  "5 +Steuernummer des Beteiligten +012 +181/123/45678")
check_example(partnership-three-participants "Berger und Partner Getränkehandel GbR" "198/156/78918"
  "Musterstadt-Nord"
  "14 +Umsatzsteuerpflichtige Betriebseinnahmen +112 +412\\.500,00 +412\\.500,00"
  "Anlage ER · Beteiligte\\(r\\) 3 · Hofmann, Lea"
  "Anlage ER, Beteiligte\\(r\\) 3 · Hofmann, Lea – Ergänzungsrechnung"
  "5 +Steuernummer des Beteiligten +012 +181/123/45678")
# The full and the reduced form of one declaration print the same lines.
foreach(name small-business-full small-business-reduced)
  check_example(${name} "Kramer Jonas" "198/123/45675" "Musterstadt-Nord"
    "2 +Postleitzahl des Betriebs +91522"
    "14 +Umsatzsteuerpflichtige Betriebseinnahmen +112 +48\\.600,00 +48\\.600,00"
    "65 +Summe der Betriebsausgaben +199 +36\\.684,00 +36\\.684,00")
endforeach()
check_example(typical-errors "Kramer Jonas" "198/123/45675" "Musterstadt-Nord"
  "2 +Postleitzahl des Betriebs +9152"
  "22 +Summe der Betriebseinnahmen +159 +58\\.834,00 +58\\.834,00")

# One file per declaration in the directory, named after it; nothing else.
file(GLOB printed RELATIVE ${WORK_DIR}/all ${WORK_DIR}/all/*)
list(SORT printed)
file(GLOB declarations RELATIVE ${examples} ${examples}/*.xml)
list(TRANSFORM declarations REPLACE "\\.xml$" ".pdf")
list(SORT declarations)
if(NOT printed STREQUAL declarations)
  message(FATAL_ERROR "the directory holds ${printed}, not ${declarations}")
endif()

# A preview (the host profile says so) carries its notice on every page and is not for the tax office.
set(small ${examples}/small-business-full.xml)
file(WRITE ${WORK_DIR}/preview.json [[{"flags": {"preview": true}}]])
run(print ${small} -o ${WORK_DIR}/preview.pdf --host ${WORK_DIR}/preview.json)
pdf_text(${WORK_DIR}/preview.pdf text pages)
count_matches("-- Vorschau - Vorschau - Vorschau --\n" "${text}" notices)
if(NOT rc EQUAL 0 OR NOT notices EQUAL pages OR text MATCHES "Zur Vorlage beim Finanzamt")
  message(FATAL_ERROR "preview: exit ${rc}, ${notices} notices on ${pages} pages")
endif()

# The print asks the host's tax-number converter for the tax number and the tax office.
run(print ${small} -o ${WORK_DIR}/log.pdf --json --log)
string(JSON calls GET "${out}" hostCalls)
foreach(call "TaxNumberConverter.convertTaxNumber(9198012345675)" "TaxNumberConverter.getTaxOfficeNames(9198)")
  string(FIND "${calls}" "\"${call}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "print --log: no host call ${call} in ${calls}")
  endif()
endforeach()

# ---- Faults: exit 2, a message, and no file. Without --json stdout stays
# empty; with it, stdout is the one document of a declaration not checked,
# its failure naming the step refused ("usage", "read", "output") and the
# message as its reason; stderr the same in both.
function(expect_refused step pattern)
  run(${ARGN})
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${pattern}" OR NOT out STREQUAL "")
    message(FATAL_ERROR "euer2016 ${ARGN}: exit ${rc}, stdout ${out}, stderr ${err}")
  endif()
  set(plain_err "${err}")
  run(${ARGN} --json)
  string(JSON got_step ERROR_VARIABLE bad GET "${out}" failure step)
  string(JSON reason ERROR_VARIABLE bad2 GET "${out}" failure reason)
  string(JSON checked ERROR_VARIABLE bad3 GET "${out}" checked)
  string(JSON nfiles ERROR_VARIABLE bad4 LENGTH "${out}" files)
  string(FIND "${err}" "euer2016: ${reason}\n" at)
  if(bad OR bad2 OR bad3 OR bad4 OR NOT rc EQUAL 2 OR NOT got_step STREQUAL step OR NOT checked STREQUAL "OFF"
     OR NOT nfiles EQUAL 0 OR NOT at EQUAL 0 OR NOT err STREQUAL plain_err)
    message(FATAL_ERROR "euer2016 ${ARGN} --json: exit ${rc}, step ${got_step} (want ${step}), stdout ${out}, stderr ${err}")
  endif()
endfunction()
file(MAKE_DIRECTORY ${WORK_DIR}/faults)
file(WRITE ${WORK_DIR}/faults/file.pdf "not a directory")
set(f ${WORK_DIR}/faults)
expect_refused(usage "^euer2016: print needs -o FILE or -o DIRECTORY for the PDF files\neuer2016: run euer2016 print --help for its usage\n$" print ${small})
expect_refused(read "euer2016: cannot read declaration \"${f}/missing.xml\"" print ${f}/missing.xml -o ${f}/x.pdf)
expect_refused(output "^euer2016: -o: output \"${f}/missing/x.pdf\" is in a directory that does not exist\n$"
  print ${small} -o ${f}/missing/x.pdf)
# The output is refused before the declaration is read, as write refuses it.
expect_refused(output "^euer2016: -o: output \"${f}/missing/x.pdf\" is in a directory that does not exist\n$"
  print ${f}/missing.xml -o ${f}/missing/x.pdf)
expect_refused(output "euer2016: -o: output \"${f}/file.pdf/\" is no directory" print ${small} -o ${f}/file.pdf/)
expect_refused(usage "^euer2016: --test-date: A test date needs a test case \\(--test-case\\)\\.\neuer2016: run euer2016 print --help for its usage\n$"
  print ${small} -o ${f}/x.pdf --test-date 20170131)
file(GLOB left RELATIVE ${f} ${f}/*)
if(NOT left STREQUAL "file.pdf")
  message(FATAL_ERROR "faulty outputs left ${left}")
endif()

# The processing checks that the print may write its file. The module's text
# names the file; the command's line before it gives the system's reason, and
# is the failure's note. Root may write into every folder, so the folder that
# may not be written is met as the user "nobody".
file(MAKE_DIRECTORY ${WORK_DIR}/closed)
file(CHMOD ${WORK_DIR}/closed DIRECTORY_PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_nobody "")
if(uid EQUAL 0)
  find_program(SETPRIV setpriv REQUIRED)
  set(as_nobody ${SETPRIV} --reuid=65534 --regid=65534 --clear-groups)
endif()
# output | who runs the command | the system's reason
set(unwritable_cases "/proc/euer2016-print.pdf|-|No such file or directory")
# A tree below a folder that user may not enter cannot be run as it.
execute_process(COMMAND ${as_nobody} ${CLI} check ${small} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  list(APPEND unwritable_cases "${WORK_DIR}/closed/small-business-full.pdf|nobody|Permission denied")
else()
  message(STATUS "the user nobody cannot run ${CLI}: the folder it may not write is not tried")
endif()
foreach(entry IN LISTS unwritable_cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 pdf)
  list(GET fields 1 who)
  list(GET fields 2 reason)
  set(as "")
  if(who STREQUAL "nobody")
    set(as ${as_nobody})
  endif()
  set(note "the PDF file \"${pdf}\" cannot be written: ${reason}")
  set(want_err "euer2016: ${note}\neuer2016: processing the declaration \"${small}\" ended with status 610501004 (RAVO_PRINT_UNGUELTIGER_DATEI_PFAD): PDF-Datei fuer Ausdruck kann nicht angelegt werden: ${pdf}\n")
  execute_process(COMMAND ${as} ${CLI} print ${small} -o ${pdf} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err STREQUAL want_err OR EXISTS ${pdf})
    message(FATAL_ERROR "unwritable output ${pdf}: exit ${rc}, stderr\n${err}want\n${want_err}")
  endif()
  execute_process(COMMAND ${as} ${CLI} print ${small} -o ${pdf} --json RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  string(JSON status GET "${out}" status)
  string(JSON nfiles LENGTH "${out}" files)
  string(JSON step GET "${out}" failure step)
  string(JSON got_note GET "${out}" failure note)
  if(NOT rc EQUAL 2 OR NOT status EQUAL 610501004 OR NOT nfiles EQUAL 0 OR NOT step STREQUAL "process"
     OR NOT got_note STREQUAL note OR NOT err STREQUAL want_err)
    message(FATAL_ERROR "unwritable output ${pdf} --json: exit ${rc}, status ${status}, note ${got_note}, stderr ${err}")
  endif()
endforeach()

# A print that fails (here the host's template is no print template): exit 2,
# the document tells the print's status, no file.
file(WRITE ${f}/bad-template.json [[{"settings": {"druck.vorlage": "<?xml version=\"1.0\"?><v/>"}}]])
run(print ${small} -o ${f}/bad.pdf --host ${f}/bad-template.json --json)
string(JSON status GET "${out}" status)
string(JSON nfiles LENGTH "${out}" files)
if(NOT rc EQUAL 2 OR NOT status EQUAL 610001001 OR NOT nfiles EQUAL 0 OR EXISTS ${f}/bad.pdf
   OR NOT err MATCHES "euer2016: printing the declaration \"[^\"]*small-business-full.xml\" ended with status 610001001 \\(RAVO_GLOBAL_UNKNOWN\\): Es wurde eine Ausnahme beim Druck erzeugt und gefangen: Druckvorlage: ")
  message(FATAL_ERROR "failing print: exit ${rc}, status ${status}, ${nfiles} files, stderr ${err}")
endif()

# Several data blocks are refused by the module's reader: nothing is printed.
file(READ ${small} declaration)
string(REGEX MATCH "<Nutzdatenblock>.*</Nutzdatenblock>" block "${declaration}")
string(REPLACE "EUER-2016-0001" "EUER-2016-0002" second "${block}")
string(REPLACE "</Nutzdatenblock>" "</Nutzdatenblock>\n${second}" two "${declaration}")
file(WRITE ${f}/two-blocks.xml "${two}")
file(MAKE_DIRECTORY ${f}/two)
run(print ${f}/two-blocks.xml -o ${f}/two --json)
string(JSON status GET "${out}" status)
file(GLOB left ${f}/two/*)
if(NOT rc EQUAL 2 OR NOT status EQUAL 610301110 OR left)
  message(FATAL_ERROR "two blocks: exit ${rc}, status ${status}, files ${left}")
endif()

# A ticket that names a path does not lead out of the directory: with one
# block the ticket is no part of the file name.
string(REPLACE "<NutzdatenTicket>EUER-2016-0001<" "<NutzdatenTicket>../escaped<" escaping "${declaration}")
file(MAKE_DIRECTORY ${WORK_DIR}/jail)
file(WRITE ${WORK_DIR}/jail-ticket.xml "${escaping}")
run(print ${WORK_DIR}/jail-ticket.xml -o ${WORK_DIR}/jail --json)
string(JSON written GET "${out}" files 0)
file(GLOB_RECURSE everything RELATIVE ${WORK_DIR} ${WORK_DIR}/*escaped* ${WORK_DIR}/jail/*)
if(NOT rc EQUAL 0 OR NOT written STREQUAL "${WORK_DIR}/jail/jail-ticket.pdf" OR NOT everything STREQUAL "jail/jail-ticket.pdf")
  message(FATAL_ERROR "ticket ../escaped: exit ${rc}, wrote ${written}, found ${everything}")
endif()

# A "%t" in the declaration's name is no placeholder of -o: the one data
# block's file is named after the declaration as it is.
file(COPY_FILE ${small} ${WORK_DIR}/a%t.xml)
file(MAKE_DIRECTORY ${WORK_DIR}/placeholder)
run(print ${WORK_DIR}/a%t.xml -o ${WORK_DIR}/placeholder --json)
string(JSON written ERROR_VARIABLE bad GET "${out}" files 0)
file(GLOB made RELATIVE ${WORK_DIR}/placeholder ${WORK_DIR}/placeholder/*)
if(NOT rc EQUAL 0 OR bad OR NOT written STREQUAL "${WORK_DIR}/placeholder/a%t.pdf" OR NOT made STREQUAL "a%t.pdf")
  message(FATAL_ERROR "print of a%t.xml into a directory: exit ${rc}, wrote ${written}, found ${made}, stderr ${err}")
endif()

# While the host writes no file (the host profile's flag noFileWrite), the
# PDF is made in memory: nothing lands where -o points, nor in the working
# directory, where the document's name (the block's ticket) would put a
# file. The report says what was made; the document's files stay empty.
set(memory ${WORK_DIR}/memory)
file(MAKE_DIRECTORY ${memory}/out ${memory}/cwd)
file(WRITE ${memory}/profile.json [[{"flags": {"noFileWrite": true}}]])
foreach(target ${memory}/out ${memory}/out/x.pdf)
  execute_process(COMMAND ${CLI} print ${small} -o ${target} --host ${memory}/profile.json WORKING_DIRECTORY ${memory}/cwd
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL ""
     OR NOT out MATCHES "^0 errors, 0 hints; status 0 \\(RAVO_OK\\)\nmade 1 PDF of [1-9][0-9]* bytes in memory \\(flag noFileWrite\\); no file written\n$")
    message(FATAL_ERROR "print -o ${target}, no file write: exit ${rc}, stdout ${out}, stderr ${err}")
  endif()
  execute_process(COMMAND ${CLI} print ${small} -o ${target} --host ${memory}/profile.json --json
    WORKING_DIRECTORY ${memory}/cwd RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(JSON nfiles LENGTH "${out}" files)
  string(JSON nmade LENGTH "${out}" inMemory)
  string(JSON name GET "${out}" inMemory 0 name)
  string(JSON bytes GET "${out}" inMemory 0 bytes)
  if(NOT rc EQUAL 0 OR NOT nfiles EQUAL 0 OR NOT nmade EQUAL 1 OR NOT name STREQUAL "EUER-2016-0001" OR bytes LESS 1000
     OR NOT out MATCHES "\n  \"inMemory\": \\[[^]]*\\],\n  \"files\": \\[\\]\n}\n$")
    message(FATAL_ERROR "print -o ${target} --json, no file write: exit ${rc}, ${out}")
  endif()
  file(GLOB_RECURSE left ${memory}/out/* ${memory}/cwd/*)
  if(left)
    message(FATAL_ERROR "print -o ${target}, no file write, wrote ${left}")
  endif()
endforeach()
# A declaration whose file has the document's name is not overwritten, nor
# is its print refused as if it were.
file(COPY_FILE ${small} ${memory}/cwd/EUER-2016-0001)
execute_process(COMMAND ${CLI} print EUER-2016-0001 -o ${memory}/out --host ${memory}/profile.json
  WORKING_DIRECTORY ${memory}/cwd RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${memory}/cwd/EUER-2016-0001 kept)
file(READ ${small} original)
if(NOT rc EQUAL 0 OR NOT kept STREQUAL original OR NOT out MATCHES "made 1 PDF of")
  message(FATAL_ERROR "print of a declaration named as its document, no file write: exit ${rc}, ${out}${err}")
endif()

# A print that runs out of memory says so in words before the module's text,
# which quotes the exception; the failure's note is that line. The probe
# refuses the first block of at least 600,000 bytes: more than the check of
# this declaration takes at once (so it passes), less than the print's font
# files.
if(DEFINED REFUSAL_PROBE)
  set(refusing ${CMAKE_COMMAND} -E env LD_PRELOAD=${REFUSAL_PROBE} REFUSE_MALLOC_BYTES=600000)
  execute_process(COMMAND ${refusing} ${CLI} check ${small} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the refused block is one of the check's, not the print's: exit ${rc}, ${out}${err}")
  endif()
  set(note "printing the declaration \"${small}\" ran out of memory")
  execute_process(COMMAND ${refusing} ${CLI} print ${small} -o ${WORK_DIR}/no-memory.pdf
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR EXISTS ${WORK_DIR}/no-memory.pdf
     OR NOT err STREQUAL "euer2016: ${note}; the module's message follows\neuer2016: printing the declaration \"${small}\" ended with status 610001001 (RAVO_GLOBAL_UNKNOWN): Es wurde eine Ausnahme beim Druck erzeugt und gefangen: std::bad_alloc\n")
    message(FATAL_ERROR "print out of memory: exit ${rc}, stderr ${err}")
  endif()
  execute_process(COMMAND ${refusing} ${CLI} print ${small} -o ${WORK_DIR}/no-memory.pdf --json
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(JSON step GET "${out}" failure step)
  string(JSON got_note GET "${out}" failure note)
  if(NOT rc EQUAL 2 OR NOT step STREQUAL "print" OR NOT got_note STREQUAL note)
    message(FATAL_ERROR "print out of memory --json: exit ${rc}, step ${step}, note ${got_note}")
  endif()
endif()
