# What the command says of itself: an unknown subcommand, --version, the
# help of each subcommand with what its options and argument are, and the
# footer with the exit statuses; the command's own help lists each option
# under the subcommands that take it.

# ARGS (separated by '|')|EXIT|a regular expression of stdout and stderr together.
set(cases
  "foo|2|^euer2016: unknown subcommand 'foo' \\(the subcommands are info, schema, check, write, print, select-list\\)\n$"
  "--json|foo.xml|2|unknown subcommand 'foo.xml'"
  "--host|x.json|checks|2|unknown subcommand 'checks'"
  "|2|a subcommand is required"
  "--version|0|^euer2016 [0-9]+\\.[0-9]+\nmodule [^\n]*libravo_euer2016\\.so: product version [0-9, ]+. file version [0-9, ]+. interface version [0-9.]+\n$"
  "--help|0|\nExit status: 0 no errors \\(hints at most\\). 1 errors found. 2 the declaration was not checked"
  "--help|0|\nThe exit statuses of info, schema and select-list, and the argument of each subcommand: run euer2016 SUBCOMMAND --help\\.\n$"
  "--help|0|\nOptions:\n  -h,--help [^\n]*\n  --version [^\n]*\n\n"
  "--help|0|\nOptions of every subcommand:\n  --module [^\n]*\n[^\n]*\n  --host [^\n]*\n  --json [^\n]*\n  --log [^\n]*\n\n"
  "--help|0|\nOptions of check, write and print:\n  --form [^\n]*\n  --rules [^\n]*\n[^\n]*\n  --test-case [^\n]*\n  --test-date [^\n]*\n  --max-input-size [^\n]*\n\n"
  "--help|0|\nOptions of write and print:\n  -o TEXT +write: file of the data block [^\n]*\n\nSubcommands:\n"
  "check|--help|0|FILE TEXT REQUIRED +The declaration \\(XML\\): a path. \"-\" is a file of that name, /dev/stdin reads standard input\n"
  "check|--help|0|\nExit status: 0 no errors"
  "check|--help|0|--test-date TEXT +Test date the rules check against: YYYYMMDD, YYYYMMDDhhmmss or YYYY-MM-DD \\(midnight when no time is given\\)\\. A test date needs a test case \\(--test-case\\)\\."
  "check|--help|0|--host TEXT +Host profile: [^\n]*examples/host-profile\\.json shows every entry with its default"
  "write|--help|0|-o TEXT +File of the data block, in an existing directory and without \"%t\" \\(default: stdout. the report then goes to stderr\\)"
  "print|--help|0|-o TEXT +Required: the PDF file, in an existing directory and without \"%t\", or an existing directory for <declaration name>\\.pdf \\(a declaration holds one data block: one file\\)\n"
  "print|--help|0|^Read and process a declaration, then print it into one PDF file\n"
  "--help|0|\n  print +Read and process a declaration, then print it into one PDF file\n"
  "info|--help|0|\nExit status: 0 the module answered. 2 it could not, or bad usage\\. The reason is on stderr\\.\n$"
  "schema|--help|0|\nExit status: 0 the module answered. 2 it does not carry the schema named or could not answer, or bad usage\\. The reason is on stderr\\.\n$"
  "select-list|--help|0|\nExit status: 0 the field has a select list. 2 it has none, the data type has no such field, or bad usage\\. The reason is on stderr\\.\n$"
  "write|--help|0|\nExit status: 0 no errors \\(hints at most\\). 1 errors found. 2 the declaration was not checked"
  "print|--help|0|\nExit status: 0 no errors \\(hints at most\\). 1 errors found. 2 the declaration was not checked"
  "select-list|--help|0|FIELD TEXT REQUIRED +The field: its number \\(6000017\\), a path beginning with '/', or \"\" for the lists of every field"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" args "${case}")
  list(POP_BACK args pattern)
  list(POP_BACK args expected)
  list(REMOVE_ITEM args "")
  execute_process(COMMAND ${CLI} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected OR NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "euer2016 ${args}: exit ${rc} (want ${expected}), output does not match \"${pattern}\":\n${out}${err}")
  endif()
endforeach()
