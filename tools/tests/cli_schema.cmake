# Runs `euer2016 schema` in its forms and checks exit status, JSON shape and text.
# SOURCE_DIR is the source tree (for the schema files), WORK_DIR a scratch directory.
set(schemas ${SOURCE_DIR}/plugin/services/schemas)

# Without a name: the main and second schema names and the version, the
# options before or after the subcommand.
foreach(args "--json;schema" "schema;--json")
  execute_process(COMMAND ${CLI} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${args} exited with ${rc}: ${err}")
  endif()
  string(JSON main GET "${out}" mainSchema)
  string(JSON second TYPE "${out}" secondSchema)
  string(JSON version GET "${out}" version)
  if(NOT main STREQUAL "kavrel11_eds_000002_extern.xsd" OR NOT second STREQUAL "NULL" OR NOT version STREQUAL "000002")
    message(FATAL_ERROR "unexpected schema listing for ${args}: ${out}")
  endif()
endforeach()
execute_process(COMMAND ${CLI} schema RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Main schema: kavrel11_eds_000002_extern.xsd\nSecond schema: \\(none\\)\nSchema version: 000002\n")
  message(FATAL_ERROR "unexpected text listing (exit ${rc}): ${out}")
endif()

foreach(name kavrel11_eds_000002_extern.xsd eds_000002_11.xsd)
  # The text is the schema file byte for byte.
  execute_process(COMMAND ${CLI} schema ${name} RESULT_VARIABLE rc OUTPUT_FILE ${WORK_DIR}/${name} ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "schema ${name} exited with ${rc}: ${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${name} ${schemas}/${name} RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "schema ${name} does not print the file ${schemas}/${name}")
  endif()

  # The JSON document: name, inflated and compressed size, the text as UTF-8.
  execute_process(COMMAND ${CLI} schema ${name} --json RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "schema ${name} --json exited with ${rc}: ${err}")
  endif()
  string(JSON got GET "${out}" name)
  string(JSON size GET "${out}" size)
  string(JSON compressed GET "${out}" compressedSize)
  string(JSON text GET "${out}" text)
  file(SIZE ${schemas}/${name} file_size)
  if(NOT got STREQUAL name OR NOT size EQUAL file_size OR NOT compressed GREATER 0 OR NOT compressed LESS size)
    message(FATAL_ERROR "unexpected document for ${name}: name ${got}, size ${size}, compressed ${compressed}")
  endif()
  if(NOT text MATCHES "^<\\?xml version=\"1.0\" encoding=\"ISO-8859-1\"\\?>" OR NOT text MATCHES "Jahressteuererklärung")
    message(FATAL_ERROR "text of ${name} is not the schema as UTF-8: ${text}")
  endif()
endforeach()

# Names the module does not carry are exit status 2 with a message: another
# name, one differing in case, a basis schema of the host. With --json
# stdout is one document that says so.
foreach(name nosuch.xsd EDS_000002_11.xsd ../../../KavrelBasisSchema/Schema/ndh000011.xsd)
  set(line "schema \"${name}\" is not known to the module's schema resolver")
  execute_process(COMMAND ${CLI} schema ${name} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err STREQUAL "euer2016: ${line}\n" OR NOT out STREQUAL "")
    message(FATAL_ERROR "schema ${name}: exit ${rc}, stdout ${out}, stderr ${err}")
  endif()
  execute_process(COMMAND ${CLI} schema ${name} --json RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(JSON reason ERROR_VARIABLE bad GET "${out}" failure reason)
  string(JSON step ERROR_VARIABLE bad2 GET "${out}" failure step)
  string(JSON checked ERROR_VARIABLE bad3 GET "${out}" checked)
  if(bad OR bad2 OR bad3 OR NOT rc EQUAL 2 OR NOT reason STREQUAL line OR NOT step STREQUAL "usage"
     OR NOT checked STREQUAL "OFF" OR NOT err STREQUAL "euer2016: ${line}\n")
    message(FATAL_ERROR "schema ${name} --json: exit ${rc}, stdout ${out}, stderr ${err}")
  endif()
endforeach()

# With --log the text output stays the schema; the host calls go to stderr
# and end with the host context the service destroyed.
execute_process(COMMAND ${CLI} --log schema eds_000002_11.xsd RESULT_VARIABLE rc OUTPUT_FILE ${WORK_DIR}/logged.xsd
  ERROR_VARIABLE err)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/logged.xsd ${schemas}/eds_000002_11.xsd
  RESULT_VARIABLE differs)
if(NOT rc EQUAL 0 OR differs OR NOT err MATCHES "Host calls:\n.*HostContext.~HostContext\\(\\)\n$")
  message(FATAL_ERROR "schema --log: exit ${rc}, stderr ${err}")
endif()
