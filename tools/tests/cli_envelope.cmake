# A declaration without its transfer envelope, as a program that makes only
# the declaration part may write it: a Jahressteuererklaerung as the root
# (with and without its namespace), a transfer without its data part, a data
# part without its block, a block without its Nutzdaten; in the full and the
# reduced form. The module's reader refuses its first field ("lfdNr in Feld
# nicht numerisch", status 610301006, exit 2 as before), and the command's
# first line says that the document holds no transfer envelope with a
# declaration, in the text and the JSON's failure note; one without fields
# is checked as an empty declaration, and the note says so. SOURCE_DIR is the
# source tree, WORK_DIR a scratch directory.
cmake_policy(SET CMP0054 NEW)
cmake_policy(SET CMP0007 NEW)
set(examples ${SOURCE_DIR}/examples)

function(run)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

set(xml_declaration "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
set(namespace "http://www.ravo.invalid/kavrelxml/schema/v11")
set(envelope "holds no transfer envelope with a declaration (a Nutzdatenblock whose Nutzdaten hold the Jahressteuererklaerung)")
set(documents "")
foreach(form full reduced)
  file(READ ${examples}/small-business-${form}.xml whole)
  string(REGEX MATCH "<Jahressteuererklaerung.*</Jahressteuererklaerung>" declaration "${whole}")
  string(REGEX MATCH "<Kavrel[^>]*>.*</TransferHeader>" transfer "${whole}")
  string(REGEX MATCH "<Nutzdatenblock>.*</NutzdatenHeader>" block_header "${whole}")
  if(declaration STREQUAL "" OR transfer STREQUAL "" OR block_header STREQUAL "")
    message(FATAL_ERROR "small-business-${form}.xml: no declaration, transfer header or block header found")
  endif()
  string(REPLACE "<Jahressteuererklaerung version=\"2\">" "<Jahressteuererklaerung xmlns=\"${namespace}\" version=\"2\">"
    with_namespace "${declaration}")
  string(REPLACE "<Nutzdaten>" "" no_nutzdaten "${whole}")
  string(REPLACE "</Nutzdaten>" "" no_nutzdaten "${no_nutzdaten}")
  file(WRITE ${WORK_DIR}/${form}-root.xml "${xml_declaration}${declaration}\n")
  file(WRITE ${WORK_DIR}/${form}-root-namespace.xml "${xml_declaration}${with_namespace}\n")
  file(WRITE ${WORK_DIR}/${form}-no-data-part.xml "${xml_declaration}${transfer}\n${declaration}\n</Kavrel>\n")
  file(WRITE ${WORK_DIR}/${form}-no-block.xml
    "${xml_declaration}${transfer}\n<DatenTeil>${declaration}</DatenTeil>\n</Kavrel>\n")
  file(WRITE ${WORK_DIR}/${form}-no-nutzdaten.xml "${no_nutzdaten}")
  file(WRITE ${WORK_DIR}/${form}-block-no-nutzdaten.xml
    "${xml_declaration}${transfer}\n<DatenTeil>${block_header}${declaration}</Nutzdatenblock></DatenTeil>\n</Kavrel>\n")
  list(APPEND documents ${form}-root ${form}-root-namespace ${form}-no-data-part ${form}-no-block ${form}-no-nutzdaten
    ${form}-block-no-nutzdaten)
endforeach()

# Refused at the first field: text and JSON, check and write; write leaves
# no data block.
foreach(name IN LISTS documents)
  set(decl ${WORK_DIR}/${name}.xml)
  set(note "the document \"${decl}\" ${envelope}, and the module reads no field outside one")
  # write with -o, so that stdout carries the report.
  foreach(command "check" "write;-o;${WORK_DIR}/block.xml")
    run(${command} ${decl})
    string(REPLACE ";" "." err_dots "${err}")
    string(FIND "${err_dots}" "euer2016: ${note}. the module's message follows\neuer2016: reading the declaration \"${decl}\" ended with status 610301006 (RAVO_IO_PARSE_FEHLER): XML Reader: Zeile " at)
    if(NOT rc EQUAL 2 OR NOT at EQUAL 0 OR NOT err MATCHES ": lfdNr in Feld  nicht numerisch\n$"
       OR NOT out MATCHES "^not checked: reading failed: XML Reader: [^\n]*lfdNr in Feld  nicht numerisch. status 610301006 \\(RAVO_IO_PARSE_FEHLER\\)\n$")
      message(FATAL_ERROR "${command} ${name}: exit ${rc}\nstdout:\n${out}\nstderr:\n${err}")
    endif()
    run(${command} ${decl} --json)
    list(GET command 0 command)
    string(JSON got_note ERROR_VARIABLE missing GET "${out}" failure note)
    string(JSON step ERROR_VARIABLE missing_step GET "${out}" failure step)
    string(JSON status ERROR_VARIABLE missing_status GET "${out}" status)
    string(JSON checked ERROR_VARIABLE missing_checked GET "${out}" checked)
    if(NOT rc EQUAL 2 OR NOT got_note STREQUAL note OR NOT step STREQUAL "read" OR NOT status EQUAL 610301006
       OR NOT checked STREQUAL "OFF")
      message(FATAL_ERROR "${command} ${name} --json: exit ${rc}, note \"${got_note}\" ${missing}, step \"${step}\", "
        "status ${status}, checked ${checked}; want the note \"${note}\"\n${out}")
    endif()
    if(EXISTS ${WORK_DIR}/block.xml)
      message(FATAL_ERROR "${command} ${name}: wrote a data block")
    endif()
  endforeach()
endforeach()

# Without fields the reader finds no declaration and reads an empty one:
# the module checks it so (exit 1), and the note says what the document lacks.
string(REGEX MATCH "<Jahressteuererklaerung.*</Vorsatz>" header_only "${declaration}")
file(WRITE ${WORK_DIR}/header-only.xml "${xml_declaration}${header_only}</Jahressteuererklaerung>\n")
set(decl ${WORK_DIR}/header-only.xml)
set(note "the document \"${decl}\" ${envelope}; the module checks it as an empty declaration")
run(check ${decl})
string(REPLACE ";" "." err_dots "${err}")
string(REPLACE ";" "." note_dots "${note}")
if(NOT rc EQUAL 1 OR NOT err_dots STREQUAL "euer2016: ${note_dots}\n" OR NOT out MATCHES "\n[0-9]+ errors, 0 hints. status 610001002 ")
  message(FATAL_ERROR "check header-only.xml: exit ${rc}\nstdout:\n${out}\nstderr:\n${err}")
endif()
run(check ${decl} --json)
string(JSON got_note ERROR_VARIABLE missing GET "${out}" note)
if(NOT rc EQUAL 1 OR NOT got_note STREQUAL note)
  message(FATAL_ERROR "check header-only.xml --json: exit ${rc}, note \"${got_note}\" ${missing}\n${out}")
endif()
