# The option syntax of euer2016: options before or after the subcommand, an
# option the subcommand does not take, bad values and missing arguments.
# Every fault is exit status 2 with a message on stderr.

function(expect_exit expected pattern)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected OR NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "euer2016 ${ARGN}: expected exit ${expected} and \"${pattern}\", got ${rc}: ${err}")
  endif()
endfunction()

# Options on either side of the subcommand.
execute_process(COMMAND ${CLI} info --json RESULT_VARIABLE rc OUTPUT_VARIABLE after)
execute_process(COMMAND ${CLI} --json info OUTPUT_VARIABLE before)
if(NOT rc EQUAL 0 OR NOT after STREQUAL before)
  message(FATAL_ERROR "info --json differs from --json info (exit ${rc})")
endif()

# Every option is taken on either side: the run gets as far as the missing file.
expect_exit(2 "euer2016: cannot read declaration \"decl.xml\"" check decl.xml)
expect_exit(2 "euer2016: cannot read declaration \"decl.xml\""
  --form full --rules errors check decl.xml --test-case --test-date 20160101 --json --log)
expect_exit(2 "euer2016: cannot read declaration \"decl.xml\"" write decl.xml -o out.xml --form reduced)
expect_exit(2 "euer2016: cannot read declaration \"decl.xml\""
  -o out.pdf --rules hints print decl.xml --test-case --test-date 20160101 --form full --json --log)

# An option the subcommand does not take, before or after it; the message
# points to the subcommand's help.
expect_exit(2 "^euer2016: --form does not apply to info\neuer2016: run euer2016 info --help for its usage\n$" --form full info)
expect_exit(2 "^euer2016: --form does not apply to info\neuer2016: run euer2016 info --help for its usage\n$" info --form full)
expect_exit(2 "^euer2016: -o does not apply to check\neuer2016: run euer2016 check --help for its usage\n$" check decl.xml -o out.xml)
expect_exit(2 "^euer2016: --rules does not apply to schema\n" schema --rules all)
expect_exit(2 "^euer2016: -o does not apply to select-list\neuer2016: run euer2016 select-list --help for its usage\n$" -o x select-list 6000016)

# Bad values and missing arguments, with the subcommand's help; without a
# subcommand, the command's.
expect_exit(2 "^euer2016: --form: other not in [^\n]*\neuer2016: run euer2016 check --help for its usage\n$" check decl.xml --form other)
expect_exit(2 "nothing not in [^\n]*\neuer2016: run euer2016 check --help for its usage\n$" --rules nothing check decl.xml)
expect_exit(2 "^euer2016: FILE is required\neuer2016: run euer2016 check --help for its usage\n$" check)
expect_exit(2 "^euer2016: FIELD is required\neuer2016: run euer2016 select-list --help for its usage\n$" select-list)
expect_exit(2 "not expected[^\n]*\neuer2016: run euer2016 schema --help for its usage\n$" schema a.xsd b.xsd)
expect_exit(2 "^euer2016: [^\n]*--bogus[^\n]*\neuer2016: run euer2016 --help for the options\n$" --bogus)
expect_exit(2 "subcommand is required")
