# Each refusal of euer2016 at the edges: a declaration beyond the input limit
# or one that does not end, an output that holds "%t" (for write and print
# alike), one that names an input of the run (the declaration, the host
# profile, the module, the print template, the print's fonts, the command and
# the libraries it loaded; also through another path or a link) or the
# command's own standard output or error (by any name, also the file they are
# redirected to), one that becomes a link to an input while the run reads the
# declaration, an output that is a symbolic link to no file (which stays as
# it was, and nothing is made where it leads), an output that cannot be
# written, and a host profile that cannot be used. Each case gives its exit
# status and a message on stderr that names what went wrong; no message
# shows C++ or library internals (the module's own text that quotes a caught
# exception comes after a line of euer2016's own), and every input stays
# byte for byte.
#
# Arguments: CLI, SOURCE_DIR, WORK_DIR, FONT_REGULAR, FONT_BOLD (the fonts the
# print reads: never written by this test, which meets them only through a
# hard link, or as a user who may not write them).

cmake_policy(SET CMP0054 NEW)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/sub ${WORK_DIR}/out ${WORK_DIR}/a%t)
file(COPY ${SOURCE_DIR}/examples/small-business-full.xml DESTINATION ${WORK_DIR})
file(RENAME ${WORK_DIR}/small-business-full.xml ${WORK_DIR}/decl.xml)
file(COPY_FILE ${WORK_DIR}/decl.xml ${WORK_DIR}/out/decl.pdf)
file(CREATE_LINK ../decl.xml ${WORK_DIR}/sub/link.xml SYMBOLIC)
file(CREATE_LINK ${WORK_DIR}/decl.xml ${WORK_DIR}/hard.xml)
file(WRITE ${WORK_DIR}/bad-profile.json "{not json")
file(WRITE ${WORK_DIR}/broken.xml "<a><b></a>")
file(WRITE ${WORK_DIR}/empty.xml "")
file(WRITE ${WORK_DIR}/other-type.xml
  "<?xml version=\"1.0\"?>\n<Kavrel><TransferHeader><DatenArt>UStVA</DatenArt></TransferHeader></Kavrel>")
file(WRITE ${WORK_DIR}/date-profile.json "{\"flags\": {\"testCase\": true}, \"settings\": {\"test.datum\": \"2016XXXX1234\"}}")
# The other inputs of a run: a host profile, a copy of the module, a print
# template that a host profile names, each also through a link.
get_filename_component(bin_dir ${CLI} DIRECTORY)
file(GLOB built_module ${bin_dir}/../lib/libravo_euer2016.so)
file(COPY_FILE ${built_module} ${WORK_DIR}/mod.so)
file(CREATE_LINK ${WORK_DIR}/mod.so ${WORK_DIR}/mod-hard.so)
file(COPY_FILE ${built_module} ${WORK_DIR}/out/mod.pdf)
file(COPY_FILE ${WORK_DIR}/decl.xml ${WORK_DIR}/mod.xml)
file(WRITE ${WORK_DIR}/host.json "{}")
file(CREATE_LINK ../host.json ${WORK_DIR}/sub/host-link.json SYMBOLIC)
file(WRITE ${WORK_DIR}/tmpl.xml "<?xml version=\"1.0\"?><v/>")
file(CREATE_LINK ../tmpl.xml ${WORK_DIR}/sub/tmpl-link.xml SYMBOLIC)
file(WRITE ${WORK_DIR}/tmpl-profile.json "{\"settings\": {\"druck.vorlage\": \"tmpl.xml\"}}")
# Print templates that cannot be used: a file, a name of no file, a text.
file(WRITE ${WORK_DIR}/no-tmpl-profile.json "{\"settings\": {\"druck.vorlage\": \"none/tmpl.xml\"}}")
file(WRITE ${WORK_DIR}/text-tmpl-profile.json "{\"settings\": {\"druck.vorlage\": \"<?xml version=\\\"1.0\\\"?><v>\"}}")
# Symbolic links that lead to no file, as -o and as the host profile's PDF
# target of a check that asks for the print.
file(CREATE_LINK gone.pdf ${WORK_DIR}/nowhere.pdf SYMBOLIC)
file(CREATE_LINK none/gone.xml ${WORK_DIR}/nowhere.xml SYMBOLIC)
file(WRITE ${WORK_DIR}/nowhere-profile.json "{\"flags\": {\"printWanted\": true}, \"texts\": {\"pdfTarget\": \"nowhere.pdf\"}}")
set(inputs decl.xml mod.so out/mod.pdf host.json tmpl.xml tmpl-profile.json)
foreach(input IN LISTS inputs)
  file(MD5 ${WORK_DIR}/${input} before_${input})
endforeach()

# name | exit status | stderr pattern (no ";": "." stands for it) | arguments
# (as a shell splits them, run in WORK_DIR)
set(cases
  "endless input|2|declaration \"/dev/zero\" is not a regular file and does not end within the input limit of 256 MiB \\(--max-input-size raises it\\)|check /dev/zero"
  "endless input, own limit|2|does not end within the input limit of 64 KiB|check /dev/zero --max-input-size 64K"
  "larger than the limit|2|declaration \"decl.xml\" holds [0-9]+ bytes, more than the input limit of 1 KiB|check decl.xml --max-input-size 1K"
  "within a raised limit|0|^$|check decl.xml --max-input-size 4KiB"
  "limit zero|2|--max-input-size \"0\" is no size|check decl.xml --max-input-size 0"
  "limit not a size|2|--max-input-size \"12x\" is no size|check decl.xml --max-input-size 12x"
  "limit beyond range|2|--max-input-size \"99999999999G\" is no size|write decl.xml --max-input-size 99999999999G"
  "write onto the input|2|-o \"decl.xml\" is the declaration \"decl.xml\" itself|write decl.xml -o decl.xml"
  "write onto the input by another path|2|-o \"sub/../decl.xml\" is the declaration|write decl.xml -o sub/../decl.xml"
  "write onto a link to the input|2|-o \"sub/link.xml\" is the declaration|write decl.xml -o sub/link.xml"
  "write onto a hard link of the input|2|-o \"hard.xml\" is the declaration|write decl.xml -o hard.xml"
  "print onto the input|2|-o \"decl.xml\" is the declaration \"decl.xml\" itself|print decl.xml -o decl.xml"
  "print into the folder of the input|2|-o \"out\" would write \"out/decl.pdf\", which is the declaration \"out/decl.pdf\"|print out/decl.pdf -o out"
  "write onto the host profile|2|^euer2016: -o \"host.json\" is the host profile \"host.json\" itself. name another file \\(the host profile is left as it is\\)\n$|--host host.json write decl.xml -o host.json"
  "write onto a link to the host profile|2|-o \"sub/host-link.json\" is the host profile \"host.json\" itself|write decl.xml --host host.json -o sub/host-link.json"
  "print onto the host profile|2|-o \"host.json\" is the host profile \"host.json\" itself|print decl.xml --host host.json -o host.json"
  "write onto the module|2|^euer2016: -o \"mod.so\" is the module \"mod.so\" itself. name another file \\(the module is left as it is\\)\n$|write decl.xml --module mod.so -o mod.so"
  "write onto a hard link of the module|2|-o \"mod-hard.so\" is the module \"mod.so\" itself|write decl.xml --module mod.so -o mod-hard.so"
  "print onto the module by another path|2|-o \"sub/../mod.so\" is the module \"mod.so\" itself|print decl.xml --module mod.so -o sub/../mod.so"
  "print into the folder of the module|2|-o \"out\" would write \"out/mod.pdf\", which is the module \"out/mod.pdf\" itself|print mod.xml --module out/mod.pdf -o out"
  "print onto the print template|2|^euer2016: -o \"tmpl.xml\" is the print template \"tmpl.xml\" itself. name another file \\(the print template is left as it is\\)\n$|--host tmpl-profile.json print decl.xml -o tmpl.xml"
  "print onto a link to the print template|2|-o \"sub/tmpl-link.xml\" is the print template \"tmpl.xml\" itself|--host tmpl-profile.json print decl.xml -o sub/tmpl-link.xml"
  "write onto stdout|2|^euer2016: -o \"/dev/stdout\" is the command's standard output itself, which carries its report. name another file \\(without -o, write writes the data block to stdout\\)\n$|write decl.xml -o /dev/stdout"
  "write onto stdout's descriptor|2|^euer2016: -o \"/dev/fd/1\" is the command's standard output itself|write decl.xml -o /dev/fd/1"
  "write onto the process's stdout|2|^euer2016: -o \"/proc/self/fd/1\" is the command's standard output itself|write decl.xml -o /proc/self/fd/1 --json"
  "print onto stdout|2|^euer2016: -o \"/dev/stdout\" is the command's standard output itself, which carries its report. name a file or a directory for the PDF files\n$|print decl.xml -o /dev/stdout"
  "write onto stderr|2|^euer2016: -o \"/dev/stderr\" is the command's standard error itself, which carries its messages. name another file\n$|write decl.xml -o /dev/stderr"
  "print onto stderr's descriptor|2|^euer2016: -o \"/dev/fd/2\" is the command's standard error itself|print decl.xml -o /dev/fd/2"
  "write -o holding %t|2|^euer2016: -o: output \"x_%t.xml\" holds \"%t\", the place of the ticket in the names of several data blocks' files. a declaration of this data type holds one data block, whose file takes no ticket: name the file without \"%t\"\n$|write decl.xml -o x_%t.xml"
  "print -o holding %t|2|^euer2016: -o: output \"x_%t.pdf\" holds \"%t\", the place of the ticket in the names of several data blocks' files. a declaration|print decl.xml -o x_%t.pdf"
  "write -o in a directory holding %t|2|^euer2016: -o: output \"a%t/x.xml\" holds \"%t\", the place of the ticket|write decl.xml -o a%t/x.xml"
  "print -o in a directory holding %t|2|^euer2016: -o: output \"a%t/x.pdf\" holds \"%t\", the place of the ticket|print decl.xml -o a%t/x.pdf"
  "print -o a directory holding %t|2|^euer2016: -o: output \"a%t\" holds \"%t\", the place of the ticket|print decl.xml -o a%t"
  "write onto a link to no file|2|^euer2016: -o: output \"nowhere.xml\" is a symbolic link to \"none/gone.xml\", which does not exist. the command makes no file through such a link \\(the link is left as it is\\)\n$|write decl.xml -o nowhere.xml"
  "print onto a link to no file|2|^euer2016: -o: output \"nowhere.pdf\" is a symbolic link to \"gone.pdf\", which does not exist. the command makes no file through such a link \\(the link is left as it is\\)\n$|print decl.xml -o nowhere.pdf"
  "check whose PDF target is a link to no file|2|^euer2016: the PDF file \"nowhere.pdf\" is a symbolic link to \"gone.pdf\", which does not exist. no file is made through such a link \\(the link is left as it is\\)\neuer2016: processing the declaration \"decl.xml\" ended with status 610501004 \\(RAVO_PRINT_UNGUELTIGER_DATEI_PFAD\\)|--host nowhere-profile.json check decl.xml"
  "write to a full disk|2|writing the declaration \"decl.xml\" ended with status 610301001 \\(RAVO_IO_FEHLER\\): cannot write the data block to \"/dev/full\": No space left on device|write decl.xml -o /dev/full"
  "write into a missing folder|2|^euer2016: -o: cannot write the data block to \"none/block.xml\": No such file or directory\n$|write decl.xml -o none/block.xml"
  "print into a missing folder|2|^euer2016: -o: output \"none/x.pdf\" is in a directory that does not exist\n$|print decl.xml -o none/x.pdf"
  "print to a full disk|2|printing the declaration \"decl.xml\" ended with status 610501004 \\(RAVO_PRINT_UNGUELTIGER_DATEI_PFAD\\): PDF-Datei '/dev/full' kann nicht geschrieben werden: No space left on device|print decl.xml -o /dev/full"
  "print with a host profile whose print template file holds none|2|^euer2016: the print template \"tmpl.xml\" that the host profile's setting \"druck.vorlage\" names cannot be used. the module's message follows\neuer2016: printing the declaration \"decl.xml\" ended with status 610001001|--host tmpl-profile.json print decl.xml -o out/t.pdf"
  "print with a print template of the host profile that names no file|2|^euer2016: the host profile's setting \"druck.vorlage\" names no print template: \"none/tmpl.xml\" is no file, and no template text either. the module's message follows\n|--host no-tmpl-profile.json print decl.xml -o out/t.pdf"
  "print with a print template text of the host profile that is not well-formed|2|^euer2016: the print template that the host profile's setting \"druck.vorlage\" holds cannot be used. the module's message follows\n|--host text-tmpl-profile.json print decl.xml -o out/t.pdf"
  "test date of the host profile that is no date|2|^euer2016: the test date \"2016XXXX1234\" of the host profile \\(setting \"test.datum\"\\) is no date of the form YYYYMMDDhhmmss\neuer2016: processing the declaration \"decl.xml\" ended with status 610001861 \\(RAVO_GLOBAL_EINSTELLUNG_WERT_UNGUELTIG\\): Fehler beim Auswerten des Test-Datums '2016XXXX1234': |--host date-profile.json check decl.xml"
  "a name that looks like C++|2|^euer2016: cannot read declaration \"a::b.xml\": No such file or directory\n$|check a::b.xml"
  "host profile that is no JSON|2|^euer2016: host profile \"bad-profile.json\": the document is not well-formed JSON|--host bad-profile.json check decl.xml"
)

set(failures "")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 expected)
  list(GET fields 2 pattern)
  list(GET fields 3 argtext)
  separate_arguments(args UNIX_COMMAND "${argtext}")
  execute_process(COMMAND ${CLI} ${args} WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(changed "")
  foreach(input IN LISTS inputs)
    file(MD5 ${WORK_DIR}/${input} after)
    if(NOT after STREQUAL before_${input})
      list(APPEND changed ${input})
    endif()
  endforeach()
  # The module's own message after a line of euer2016's own may quote a
  # library.
  string(REGEX REPLACE "\n(euer2016: [a-z]+ the declaration [^\n]* ended with status [0-9]+ [(][A-Z_]+[)])[^\n]*"
    "\n\\1" own "${err}")
  if(NOT rc EQUAL expected)
    string(APPEND failures "${name}: exit ${rc}, expected ${expected}; stderr: ${err}\n")
  elseif(NOT err MATCHES "${pattern}")
    string(APPEND failures "${name}: stderr does not match \"${pattern}\": ${err}\n")
  elseif(own MATCHES "std::|bad_alloc|bad lexical cast|json\\.exception|ravo::")
    string(APPEND failures "${name}: stderr shows internals: ${err}\n")
  elseif(changed)
    string(APPEND failures "${name}: the input changed: ${changed}\n")
  endif()
endforeach()
# Output that stdout does not take (a full disk) is no success either, the
# versions and the usage (in text or in a document) included.
foreach(args "write;decl.xml" "check;decl.xml" "info;--json" "--version" "--version;--json" "--help"
    "check;--help" "print;--help;--json")
  execute_process(COMMAND ${CLI} ${args} WORKING_DIRECTORY ${WORK_DIR} OUTPUT_FILE /dev/full
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "stdout")
    string(APPEND failures "${args} into a full stdout: exit ${rc}: ${err}\n")
  endif()
endforeach()
execute_process(COMMAND ${CLI} write decl.xml WORKING_DIRECTORY ${WORK_DIR} OUTPUT_FILE /dev/full ERROR_VARIABLE err)
if(NOT err MATCHES "status 610301001 \\(RAVO_IO_FEHLER\\): cannot write the data block to stdout: No space left on device")
  string(APPEND failures "write into a full stdout: ${err}\n")
endif()
# The links to no file are there as they were, and nothing where they lead.
foreach(link nowhere.pdf nowhere.xml)
  if(NOT IS_SYMLINK ${WORK_DIR}/${link})
    string(APPEND failures "the link ${link} was replaced or removed\n")
    continue()
  endif()
  file(READ_SYMLINK ${WORK_DIR}/${link} target)
  if(NOT target MATCHES "^(gone.pdf|none/gone.xml)$")
    string(APPEND failures "the link ${link} was changed: it leads to \"${target}\"\n")
  endif()
endforeach()
if(EXISTS ${WORK_DIR}/gone.pdf OR EXISTS ${WORK_DIR}/none)
  string(APPEND failures "a run made the file that a link to no file leads to\n")
endif()

# The fonts the print reads are inputs of print too. The test never writes
# them: it meets them through hard links, whose replacement would leave the
# font itself as it is, and through other names only as a user who may not
# write them (root may write every file).
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_nobody "")
if(uid EQUAL 0)
  find_program(SETPRIV setpriv REQUIRED)
  set(as_nobody ${SETPRIV} --reuid=65534 --regid=65534 --clear-groups)
endif()
execute_process(COMMAND ${as_nobody} ${CLI} check decl.xml WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE nobody_rc
  OUTPUT_QUIET ERROR_QUIET)
set(fonts ${FONT_REGULAR} ${FONT_BOLD})
foreach(font IN LISTS fonts)
  file(MD5 ${font} before_font_${font})
endforeach()
# name | user (nobody: one who may not write the fonts) | -o
set(font_cases "")
set(font_runs 0)
foreach(font IN LISTS fonts)
  get_filename_component(font_name ${font} NAME)
  get_filename_component(font_dir ${font} DIRECTORY)
  get_filename_component(font_dir_name ${font_dir} NAME)
  file(CREATE_LINK ${font} ${WORK_DIR}/hard-${font_name} RESULT hard_result)
  if(hard_result EQUAL 0)
    list(APPEND font_cases "print onto a hard link of the font ${font_name}|self|hard-${font_name}|${font}")
  else()
    message(STATUS "no hard link of ${font} can be made here (${hard_result}): met only through other names")
  endif()
  if(nobody_rc EQUAL 0)
    file(CREATE_LINK ${font} ${WORK_DIR}/link-${font_name} SYMBOLIC)
    list(APPEND font_cases "print onto a link to the font ${font_name}|nobody|link-${font_name}|${font}"
      "print onto the font ${font_name} by another path|nobody|${font_dir}/../${font_dir_name}/${font_name}|${font}"
      "print onto the font ${font_name}|nobody|${font}|${font}")
  endif()
endforeach()
if(NOT nobody_rc EQUAL 0)
  message(STATUS "the user nobody cannot run ${CLI}: the fonts are met only through hard links")
endif()
foreach(entry IN LISTS font_cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 who)
  list(GET fields 2 output)
  list(GET fields 3 font)
  set(as "")
  if(who STREQUAL "nobody")
    set(as ${as_nobody})
  endif()
  string(REPLACE "." "\\." font_pattern "${font}")
  string(REPLACE "." "\\." output_pattern "${output}")
  set(pattern "^euer2016: -o \"${output_pattern}\" is the font \"${font_pattern}\" itself. name another file \\(the font is left as it is\\)\n$")
  execute_process(COMMAND ${as} ${CLI} print decl.xml -o ${output} WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  math(EXPR font_runs "${font_runs} + 1")
  string(REPLACE ";" "." err "${err}")
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${pattern}")
    string(APPEND failures "${name}: exit ${rc}, expected 2 and stderr matching \"${pattern}\": ${err}\n")
  endif()
endforeach()
foreach(font IN LISTS fonts)
  file(MD5 ${font} after)
  if(NOT after STREQUAL before_font_${font})
    string(APPEND failures "the font ${font} changed\n")
  endif()
endforeach()
if(font_runs EQUAL 0)
  string(APPEND failures "no print onto a font could be tried: no hard link of them, and no user who may not write them\n")
endif()

# The command's own standard output and error, where they are redirected to
# a file: -o that names it is refused, and with --json the file holds the
# one document of the refusal.
# name | the file stdout (out) or stderr (err) goes to | stderr pattern | arguments
set(stream_cases
  "write onto the file stdout goes to|out:report.txt|^euer2016: -o \"report.txt\" is the command's standard output itself, which carries its report. name another file \\(without -o, write writes the data block to stdout\\)\n$|write decl.xml -o report.txt"
  "write --json onto the file stdout goes to|out:report.json|^euer2016: -o \"sub/../report.json\" is the command's standard output itself|write decl.xml -o sub/../report.json --json"
  "write --json onto /dev/stdout that goes to a file|out:stdout.json|^euer2016: -o \"/dev/stdout\" is the command's standard output itself|write decl.xml --json -o /dev/stdout"
  "print onto the file stdout goes to|out:out/report.pdf|^euer2016: -o \"out/report.pdf\" is the command's standard output itself, which carries its report. name a file or a directory for the PDF files\n$|print decl.xml -o out/report.pdf"
  "print into the folder of the file stdout goes to|out:out/decl.pdf|^euer2016: -o \"out\" would write \"out/decl.pdf\", which is the command's standard output itself|print decl.xml -o out"
  "write onto the file stderr goes to|err:errors.txt|^euer2016: -o \"errors.txt\" is the command's standard error itself, which carries its messages. name another file\n$|write decl.xml -o errors.txt"
)
foreach(entry IN LISTS stream_cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 stream)
  list(GET fields 2 pattern)
  list(GET fields 3 argtext)
  separate_arguments(args UNIX_COMMAND "${argtext}")
  string(REGEX REPLACE "^(out|err):" "" file "${stream}")
  if(stream MATCHES "^out:")
    execute_process(COMMAND ${CLI} ${args} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc
      OUTPUT_FILE ${WORK_DIR}/${file} ERROR_VARIABLE err)
    file(READ ${WORK_DIR}/${file} out)
  else()
    execute_process(COMMAND ${CLI} ${args} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc
      OUTPUT_VARIABLE out ERROR_FILE ${WORK_DIR}/${file})
    file(READ ${WORK_DIR}/${file} err)
  endif()
  string(REPLACE ";" "." err "${err}")
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${pattern}")
    string(APPEND failures "${name}: exit ${rc}, expected 2 and stderr matching \"${pattern}\": ${err}\n")
  elseif(args MATCHES "--json")
    string(JSON step ERROR_VARIABLE bad GET "${out}" failure step)
    string(REGEX MATCHALL "\n}" ends "${out}")
    list(LENGTH ends documents)
    if(bad OR NOT step STREQUAL "output" OR NOT documents EQUAL 1 OR NOT out MATCHES "^{\n.*\n}\n$")
      string(APPEND failures "${name}: the file stdout goes to holds more or less than the refusal's document: ${out}\n")
    endif()
  elseif(NOT out STREQUAL "")
    string(APPEND failures "${name}: stdout has: ${out}\n")
  endif()
endforeach()
# The terminal, by its own name or as /dev/tty, when stdout or stderr is it:
# the command runs on a terminal of its own (script), which shows both.
find_program(SCRIPT script REQUIRED)
# name | shell command line | pattern of what the terminal shows
set(terminal_cases
  "write onto the terminal of stdout|'${CLI}' write decl.xml -o /dev/tty|-o \"/dev/tty\" is the command's standard output itself"
  "write onto the terminal of stdout by its name|'${CLI}' write decl.xml -o \"$(tty)\"|-o \"/dev/pts/[0-9]+\" is the command's standard output itself"
  "print onto the terminal of stderr|'${CLI}' print decl.xml -o /dev/tty > tty-out.txt|-o \"/dev/tty\" is the command's standard error itself"
)
foreach(entry IN LISTS terminal_cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 line)
  list(GET fields 2 pattern)
  execute_process(COMMAND ${SCRIPT} -qec "${line}" /dev/null WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc
    OUTPUT_VARIABLE shown ERROR_VARIABLE err)
  string(REPLACE ";" "." shown "${shown}")
  if(NOT rc EQUAL 2 OR NOT shown MATCHES "${pattern}" OR shown MATCHES "Nutzdatenblock|%PDF")
    string(APPEND failures "${name}: exit ${rc}, expected 2 and the terminal showing \"${pattern}\": ${shown}${err}\n")
  endif()
endforeach()
# The null device keeps nothing: -o there while stdout goes there too is no
# output mixed into the report.
execute_process(COMMAND ${CLI} write decl.xml -o /dev/null WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc
  OUTPUT_FILE /dev/null ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  string(APPEND failures "write -o /dev/null with stdout there: exit ${rc}: ${err}\n")
endif()

# An -o name that is no file when the command checks it, and becomes a link
# to an input (or a hard link of one) while the command reads the
# declaration: the declaration is a pipe, and the process that feeds it makes
# the link once the command has opened it, before it sends the declaration.
# What the name leads to when the output is written is refused.
file(MAKE_DIRECTORY ${WORK_DIR}/race)
execute_process(COMMAND mkfifo ${WORK_DIR}/race/decl.xml RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkfifo: exit ${rc}")
endif()
set(race_inputs host.json mod.so)
file(MD5 ${built_module} before_race_mod.so)
string(MD5 before_race_host.json "{}")
# name | arguments before -o | -o | ln's option (-s: symbolic) | the input the link leads to | stderr pattern
set(race_cases
  "write onto a name that becomes a link to the host profile|write decl.xml|block.xml|-s|host.json|cannot write the data block to \"block.xml\": it leads to the host profile \"host.json\" \\(left as it is\\)\n$"
  "write onto a name that becomes a hard link of the host profile|write decl.xml|block.xml|-P|host.json|cannot write the data block to \"block.xml\": it leads to the host profile \"host.json\" \\(left as it is\\)\n$"
  "write onto a name that becomes a link to the module|write decl.xml --module mod.so|block.xml|-s|mod.so|cannot write the data block to \"block.xml\": it leads to the module \"mod.so\" \\(left as it is\\)\n$"
  "print onto a name that becomes a link to the host profile|print decl.xml|block.pdf|-s|host.json|the PDF file \"block.pdf\" would overwrite the host profile \"host.json\"\n$"
)
foreach(entry IN LISTS race_cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 argtext)
  list(GET fields 2 output)
  list(GET fields 3 how)
  list(GET fields 4 input)
  list(GET fields 5 pattern)
  separate_arguments(args UNIX_COMMAND "${argtext}")
  # Each case meets the inputs as they were, whatever the one before did.
  file(REMOVE ${WORK_DIR}/race/${output} ${WORK_DIR}/race/host.json ${WORK_DIR}/race/mod.so)
  file(WRITE ${WORK_DIR}/race/host.json "{}")
  file(COPY_FILE ${built_module} ${WORK_DIR}/race/mod.so)
  # A command that ends without opening the pipe leaves its feeder waiting:
  # the time limit ends both.
  execute_process(
    COMMAND sh -c "exec 3>decl.xml && ln ${how} ${input} ${output} && cat '${WORK_DIR}/decl.xml' >&3"
    COMMAND ${CLI} --host host.json ${args} -o ${output}
    WORKING_DIRECTORY ${WORK_DIR}/race TIMEOUT 30 RESULTS_VARIABLE rcs OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(changed "")
  foreach(other IN LISTS race_inputs)
    file(MD5 ${WORK_DIR}/race/${other} after)
    if(NOT after STREQUAL before_race_${other})
      list(APPEND changed ${other})
    endif()
  endforeach()
  string(REPLACE ";" "." err "${err}")
  if(NOT rcs STREQUAL "0;2" OR NOT err MATCHES "${pattern}")
    string(APPEND failures "${name}: exit ${rcs}, expected 0;2 and stderr matching \"${pattern}\": ${err}\n")
  elseif(changed)
    string(APPEND failures "${name}: the input changed: ${changed}\n")
  elseif(how STREQUAL "-s" AND NOT IS_SYMLINK ${WORK_DIR}/race/${output})
    string(APPEND failures "${name}: the link was replaced\n")
  endif()
endforeach()

# The command's own file and the libraries it loaded are inputs of the run
# too: an output over one of them would leave a command that cannot start.
# Met in a copy of the command, whose libraries are copies as well (the
# module is the copy above, through a link).
file(MAKE_DIRECTORY ${WORK_DIR}/cmd/bin ${WORK_DIR}/cmd/lib)
file(COPY ${CLI} DESTINATION ${WORK_DIR}/cmd/bin)
file(COPY ${bin_dir}/../lib/libravo_host.so ${bin_dir}/../lib/libravo_print2.so DESTINATION ${WORK_DIR}/cmd/lib)
get_filename_component(cli_name ${CLI} NAME)
get_filename_component(module_name ${built_module} NAME)
file(CREATE_LINK ${WORK_DIR}/mod.so ${WORK_DIR}/cmd/lib/${module_name} SYMBOLIC)
file(CREATE_LINK ${WORK_DIR}/cmd/lib/libravo_host.so ${WORK_DIR}/host-lib-link.so SYMBOLIC)
set(copy ${WORK_DIR}/cmd/bin/${cli_name})
set(own_files cmd/bin/${cli_name} cmd/lib/libravo_host.so cmd/lib/libravo_print2.so)
foreach(own IN LISTS own_files)
  file(MD5 ${WORK_DIR}/${own} before_${own})
endforeach()
# name | stderr pattern (no ";") | arguments
set(own_cases
  "write onto the command|^euer2016: -o \"cmd/bin/${cli_name}\" is the command \"${WORK_DIR}/cmd/bin/${cli_name}\" itself. name another file \\(the command is left as it is\\)\n$|write decl.xml -o cmd/bin/${cli_name}"
  "print onto the command by another path|-o \"cmd/lib/../bin/${cli_name}\" is the command \"${WORK_DIR}/cmd/bin/${cli_name}\" itself|print decl.xml -o cmd/lib/../bin/${cli_name}"
  "write onto a host library|^euer2016: -o \"cmd/lib/libravo_host.so\" is the library \"${WORK_DIR}/cmd/lib/libravo_host.so\" itself. name another file \\(the library is left as it is\\)\n$|write decl.xml -o cmd/lib/libravo_host.so"
  "write onto a link to a host library|-o \"host-lib-link.so\" is the library \"${WORK_DIR}/cmd/lib/libravo_host.so\" itself|write decl.xml -o host-lib-link.so"
  "print onto the print engine's library|-o \"cmd/lib/libravo_print2.so\" is the library \"${WORK_DIR}/cmd/lib/libravo_print2.so\" itself|print decl.xml -o cmd/lib/libravo_print2.so"
)
foreach(entry IN LISTS own_cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 pattern)
  list(GET fields 2 argtext)
  separate_arguments(args UNIX_COMMAND "${argtext}")
  execute_process(COMMAND ${copy} ${args} WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(changed "")
  foreach(own IN LISTS own_files)
    file(MD5 ${WORK_DIR}/${own} after)
    if(NOT after STREQUAL before_${own})
      list(APPEND changed ${own})
    endif()
  endforeach()
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${pattern}")
    string(APPEND failures "${name}: exit ${rc}, expected 2 and stderr matching \"${pattern}\": ${err}\n")
  elseif(changed)
    string(APPEND failures "${name}: the command's files changed: ${changed}\n")
  endif()
endforeach()
execute_process(COMMAND ${copy} check decl.xml WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(APPEND failures "the copy of the command no longer runs: exit ${rc}: ${err}\n")
endif()

file(GLOB left ${WORK_DIR}/*%t.* ${WORK_DIR}/a%t/*)
if(EXISTS ${WORK_DIR}/none OR left)
  string(APPEND failures "a refused or failed write left a file behind: ${left}\n")
endif()

# The names of a document's members (CMake lists them sorted).
function(members json out)
  string(JSON n LENGTH "${json}")
  set(names "")
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    string(JSON name MEMBER "${json}" ${i})
    list(APPEND names ${name})
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# A run refused before the module reads the declaration: with --json the
# document of a declaration not checked (the members of a failed read of a
# broken file, and "files" for print), the step refused ("read" for the
# declaration, "output" for -o, "usage" for the command line and the host
# profile, "run" for a failure of the run itself), the refusal as the reason; stderr (its first line the reason)
# and the exit status as without --json. The same fault is the same
# refusal for write and print.
# name | step | status | status name | arguments
execute_process(COMMAND ${CLI} check broken.xml --json WORKING_DIRECTORY ${WORK_DIR} OUTPUT_VARIABLE json)
members("${json}" read_members)
set(json_refusals
  "missing input|read|610301001|RAVO_IO_FEHLER|check missing.xml"
  "a directory as input|read|610301001|RAVO_IO_FEHLER|write sub"
  "empty input|read|610301001|RAVO_IO_FEHLER|check empty.xml"
  "larger than the limit|read|610301001|RAVO_IO_FEHLER|print decl.xml -o out --max-input-size 1K"
  "endless input|read|610301001|RAVO_IO_FEHLER|check /dev/zero --max-input-size 64K"
  "another data type|read|610301001|RAVO_IO_FEHLER|check other-type.xml"
  "write into a missing folder|output|610301001|RAVO_IO_FEHLER|write decl.xml -o none/block.xml"
  "print into a missing folder|output|610301001|RAVO_IO_FEHLER|print decl.xml -o none/x.pdf"
  "write below a file|output|610301001|RAVO_IO_FEHLER|write decl.xml -o decl.xml/block.xml"
  "print below a file|output|610301001|RAVO_IO_FEHLER|print decl.xml -o decl.xml/x.pdf"
  "write onto the input|output|610301001|RAVO_IO_FEHLER|write decl.xml -o decl.xml"
  "write -o holding %t|output|610301001|RAVO_IO_FEHLER|write decl.xml -o x_%t.xml"
  "print -o holding %t|output|610301001|RAVO_IO_FEHLER|print decl.xml -o x_%t.pdf"
  "print onto the input|output|610301001|RAVO_IO_FEHLER|print decl.xml -o decl.xml"
  "write onto the host profile|output|610301001|RAVO_IO_FEHLER|write decl.xml --host host.json -o host.json"
  "print onto the module|output|610301001|RAVO_IO_FEHLER|print decl.xml --module mod.so -o mod.so"
  "write onto stdout|output|610301001|RAVO_IO_FEHLER|write decl.xml -o /dev/stdout"
  "print onto stdout|output|610301001|RAVO_IO_FEHLER|print decl.xml -o /dev/fd/1"
  "print onto stderr|output|610301001|RAVO_IO_FEHLER|print decl.xml -o /dev/stderr"
  "write onto a link to no file|output|610301001|RAVO_IO_FEHLER|write decl.xml -o nowhere.xml"
  "print onto a link to no file|output|610301001|RAVO_IO_FEHLER|print decl.xml -o nowhere.pdf"
  "an option the subcommand does not take|usage|610001001|RAVO_GLOBAL_UNKNOWN|check decl.xml -o x"
  "an unknown option|usage|610001001|RAVO_GLOBAL_UNKNOWN|write decl.xml --bogus"
  "host profile that is no JSON|usage|610001001|RAVO_GLOBAL_UNKNOWN|--host bad-profile.json check decl.xml"
  "test date without a test case|usage|610001001|RAVO_GLOBAL_UNKNOWN|print decl.xml -o out --test-date 20160101"
  "test date that is no date|usage|610001001|RAVO_GLOBAL_UNKNOWN|check decl.xml --test-case --test-date 2016-02-30"
  "a module that cannot be loaded|run|610001001|RAVO_GLOBAL_UNKNOWN|write decl.xml --module none.so"
)
foreach(entry IN LISTS json_refusals)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 step)
  list(GET fields 2 status)
  list(GET fields 3 status_name)
  list(GET fields 4 argtext)
  separate_arguments(args UNIX_COMMAND "${argtext}")
  execute_process(COMMAND ${CLI} ${args} WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE plain_out ERROR_VARIABLE plain_err)
  execute_process(COMMAND ${CLI} ${args} --json WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE json_rc OUTPUT_VARIABLE json ERROR_VARIABLE err)
  set(expected_members ${read_members})
  if(args MATCHES "^print")
    list(APPEND expected_members files)
    list(SORT expected_members)
  endif()
  string(JSON got_status ERROR_VARIABLE bad GET "${json}" status)
  if(bad)
    string(APPEND failures "${name}: --json wrote no document: ${json}\n")
    continue()
  endif()
  members("${json}" got_members)
  string(JSON got_name GET "${json}" statusName)
  string(JSON got_checked GET "${json}" checked)
  string(JSON got_step ERROR_VARIABLE no_failure GET "${json}" failure step)
  if(no_failure)
    string(APPEND failures "${name}: the document holds no failure (exit ${json_rc}): ${json}\n")
    continue()
  endif()
  string(JSON reason GET "${json}" failure reason)
  # The reason is stderr's first line; a usage fault adds where its help is.
  string(FIND "${err}" "euer2016: ${reason}\n" reason_at)
  if(NOT rc EQUAL 2 OR NOT json_rc EQUAL 2)
    string(APPEND failures "${name}: exit ${rc}, with --json ${json_rc}, expected 2\n")
  elseif(NOT plain_out STREQUAL "")
    string(APPEND failures "${name}: without --json stdout has: ${plain_out}\n")
  elseif(NOT err STREQUAL plain_err OR NOT err MATCHES "^euer2016: ")
    string(APPEND failures "${name}: stderr \"${err}\", without --json \"${plain_err}\"\n")
  elseif(NOT reason_at EQUAL 0 OR NOT err MATCHES "^euer2016: [^\n]*\n(euer2016: run euer2016 [a-z]+ --help for its usage\n)?$")
    string(APPEND failures "${name}: stderr \"${err}\", without --json \"${plain_err}\", reason \"${reason}\"\n")
  elseif(NOT got_members STREQUAL expected_members)
    string(APPEND failures "${name}: members ${got_members}, expected ${expected_members}\n")
  elseif(NOT got_status STREQUAL status OR NOT got_name STREQUAL status_name OR NOT got_step STREQUAL step
         OR NOT got_checked STREQUAL "OFF")
    string(APPEND failures
      "${name}: status ${got_status} ${got_name}, step ${got_step}, checked ${got_checked}; expected ${status} ${status_name}, ${step}\n")
  endif()
endforeach()

# An output that cannot take the data block is refused before the
# declaration is read: a broken one gives the refusal of the output, not the
# read's failure.
# name | -o | the system's reason
set(unwritable_outputs
  "a directory|out|Is a directory"
  "a missing folder|none/block.xml|No such file or directory"
  "below a file|decl.xml/block.xml|Not a directory"
)
foreach(entry IN LISTS unwritable_outputs)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 output)
  list(GET fields 2 reason)
  set(line "-o: cannot write the data block to \"${output}\": ${reason}")
  execute_process(COMMAND ${CLI} write broken.xml -o ${output} WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err STREQUAL "euer2016: ${line}\n" OR NOT out STREQUAL "")
    string(APPEND failures "write -o onto ${name}: exit ${rc}; stdout: ${out}; stderr: ${err}\n")
  endif()
  execute_process(COMMAND ${CLI} write broken.xml -o ${output} --json WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE json)
  string(JSON got_checked ERROR_VARIABLE bad GET "${json}" checked)
  string(JSON got_step ERROR_VARIABLE bad2 GET "${json}" failure step)
  string(JSON got_reason ERROR_VARIABLE bad3 GET "${json}" failure reason)
  if(bad OR bad2 OR bad3 OR NOT rc EQUAL 2 OR NOT got_checked STREQUAL "OFF" OR NOT got_step STREQUAL "output"
     OR NOT got_reason STREQUAL line)
    string(APPEND failures "write -o onto ${name} --json: exit ${rc}: ${json}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
