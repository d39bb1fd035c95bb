# A run that the memory does not suffice for says so and ends with exit
# status 2, wherever the memory runs out; a run that goes through under a
# limit reports exactly what it reports without one. Every sweep starts at
# the lowest limit at which the loader maps every library (the lowest at
# which "euer2016 --version" does not end with the loader's exit status 127,
# found by bisection) and rises to the first limit at which the run goes
# through:
#   - check and print of an example, in text and with --json, under an
#     address-space limit (prlimit --as) in steps of STEP_KB, and the first
#     MiB above the floor in steps of 16 KiB, where the libraries' start-up
#     code and main's first allocations meet the limit;
#   - check of the example, in text and with --json, under a limit of the
#     data segments (prlimit --data) in steps of DATA_STEP_KB: the module's
#     writable segments, which the loader maps when the command loads it,
#     count towards it;
#   - check of a declaration of PARTICIPANTS participants with rows (some
#     2 MB, made here from the example of three participants, with several
#     thousand findings of the rules) in steps of LARGE_STEP_KB, then in
#     steps of FINE_KB from the last limit at which the run ran out of
#     memory before the processing to the first at which it goes through:
#     there the rules run and the findings are collected.
# At every step the run exits 0 or 1 with the report of the run without a
# limit, byte for byte, or exits 2 with "ran out of memory" on stderr (and
# with --json one document on stdout whose failure says it) and leaves no
# PDF file behind; never an abort, another status, fewer findings or a text
# that blames the declaration.
#
# What the command cannot help: right above the floor, the start-up code of
# system libraries meets the limit before main (the TLS library that the
# XML parser's package brings in says "Error in GnuTLS initialization", and
# the C++ runtime sets no emergency memory for its exceptions aside). Where
# no exception can be thrown for lack of memory, the command ends with exit
# status 2 and the line "euer2016: the run ran out of memory, with none left
# for its report" on stderr, and with --json nothing on stdout: that is
# accepted only below the first limit at which a sweep's run wrote its
# document.
#
# No part of the command runs a set-up in the C library's once-function
# (std::call_once): unwinding a std::bad_alloc through it needs the unwinder
# library loaded anew, which a process out of memory cannot do.
#
# Arguments: CLI, MODULE, NM, PRLIMIT, SOURCE_DIR, WORK_DIR, STEP_KB,
# DATA_STEP_KB, LARGE_STEP_KB, FINE_KB, PARTICIPANTS.

cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(failures "")

# The command, the module and the host's libraries beside it.
get_filename_component(lib_dir ${MODULE} DIRECTORY)
file(GLOB libraries ${lib_dir}/libravo_*.so)
foreach(object ${CLI} ${MODULE} ${libraries})
  execute_process(COMMAND ${NM} -D --undefined-only ${object} OUTPUT_VARIABLE imported RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT imported MATCHES "@GLIBC_")
    message(FATAL_ERROR "nm did not list the imported symbols of ${object}: exit ${rc}")
  endif()
  if(imported MATCHES "pthread_once|__once_proxy")
    string(APPEND failures "${object} calls the C library's once-function (std::call_once)\n")
  endif()
endforeach()

set(example ${SOURCE_DIR}/examples/euer2016_einzelunternehmen.xml)
# Far above what a run needs; a sweep that reaches it failed.
math(EXPR ceiling_kb "1024 * 1024")
set(kNoReport "euer2016: the run ran out of memory, with none left for its report")

# Runs the command line (ARGN) under the limit of the kind ("as" or "data").
function(run_limited kind kb out_rc out_out out_err)
  math(EXPR bytes "${kb} * 1024")
  execute_process(COMMAND ${PRLIMIT} --${kind}=${bytes} ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_rc} "${rc}" PARENT_SCOPE)
  set(${out_out} "${out}" PARENT_SCOPE)
  set(${out_err} "${err}" PARENT_SCOPE)
endfunction()

# Whether the run ended in the loader, before the process ran any code of
# its own: exit status 127 with the loader's message.
function(ended_in_loader rc err out_result)
  if(rc EQUAL 127 AND err MATCHES "error while loading shared libraries|Fatal glibc error|^out of memory\n?$")
    set(${out_result} TRUE PARENT_SCOPE)
  else()
    set(${out_result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The lowest limit of the kind at which the loader maps every library,
# above low (a limit at which it does not).
function(loader_floor kind low out_floor)
  run_limited(${kind} ${low} rc out err ${CLI} --version)
  ended_in_loader("${rc}" "${err}" in_loader)
  if(NOT in_loader)
    message(FATAL_ERROR "--${kind}: under ${low} KiB the run did not end in the loader: exit ${rc}: ${err}")
  endif()
  set(high ${ceiling_kb})
  run_limited(${kind} ${high} rc out err ${CLI} --version)
  ended_in_loader("${rc}" "${err}" in_loader)
  if(in_loader)
    message(FATAL_ERROR "--${kind}: the loader did not map the libraries under ${high} KiB: ${err}")
  endif()
  while(TRUE)
    math(EXPR gap "${high} - ${low}")
    if(gap LESS_EQUAL 4)
      break()
    endif()
    math(EXPR middle "(${low} + ${high}) / 2")
    run_limited(${kind} ${middle} rc out err ${CLI} --version)
    ended_in_loader("${rc}" "${err}" in_loader)
    if(in_loader)
      set(low ${middle})
    else()
      set(high ${middle})
    endif()
  endwhile()
  set(${out_floor} ${high} PARENT_SCOPE)
endfunction()

# Judges a run that did not go through; answers the faults in out_fault
# (empty when none) and whether stdout held the document (with --json).
function(judge_refusal at rc out err json pdf document_seen out_fault out_document)
  set(fault "")
  set(document FALSE)
  if(NOT rc EQUAL 2)
    set(fault "${at}: exit ${rc}, expected 0, 1 or 2; stderr: ${err}\n")
  elseif(NOT err MATCHES "^euer2016: [^\n]*ran out of memory" AND NOT err MATCHES "\neuer2016: [^\n]*ran out of memory")
    set(fault "${at}: stderr does not say that the run ran out of memory: ${err}\n")
  elseif(pdf AND EXISTS ${pdf})
    set(fault "${at}: a failed print left the PDF file behind\n")
  elseif(json)
    if(out STREQUAL "" AND err MATCHES "(^|\n)${kNoReport}\n$")
      if(document_seen)
        set(fault "${at}: nothing on stdout, above a limit at which the document was written\n")
      endif()
    else()
      string(JSON failure ERROR_VARIABLE bad GET "${out}" failure)
      if(bad)
        set(fault "${at}: stdout holds no document with a failure: ${out}\n")
      elseif(NOT failure MATCHES "ran out of memory")
        set(fault "${at}: the document's failure does not say that the run ran out of memory: ${failure}\n")
      else()
        set(document TRUE)
      endif()
    endif()
  endif()
  set(${out_fault} "${fault}" PARENT_SCOPE)
  set(${out_document} ${document} PARENT_SCOPE)
endfunction()

# Sweeps the command line (ARGN) under the limit of the kind from the floor
# in steps until it goes through; stdout of a run that goes through must be
# expected (unless it is "-"), a print's PDF file must exist. Answers the
# lowest limit at which it went through, and the highest limit below it at
# which a run ran out of memory before the step "processing" (the floor less
# a step when none did).
function(sweep kind from step json pdf expected out_through out_before_processing)
  set(kb ${from})
  set(refused 0)
  set(document_seen FALSE)
  math(EXPR before_processing "${from} - ${step}")
  string(REPLACE ";" " " shown "${ARGN}")
  while(TRUE)
    if(pdf)
      file(REMOVE ${pdf})
    endif()
    run_limited(${kind} ${kb} rc out err ${ARGN})
    set(at "--${kind} ${kb} KiB: ${shown}")
    # Right at the floor, a longer command line than the floor's may still
    # end in the loader (the arguments take room too); above, never.
    ended_in_loader("${rc}" "${err}" in_loader)
    if(in_loader AND refused EQUAL 0)
      math(EXPR kb "${kb} + ${step}")
      continue()
    endif()
    if(rc EQUAL 0 OR rc EQUAL 1)
      if(pdf AND NOT EXISTS ${pdf})
        string(APPEND failures "${at}: exit ${rc} but no PDF file\n")
      endif()
      if(NOT expected STREQUAL "-" AND NOT out STREQUAL expected)
        string(LENGTH "${out}" got)
        string(LENGTH "${expected}" want)
        string(APPEND failures
          "${at}: exit ${rc} with another report than without a limit (${got} bytes, not ${want}); stderr: ${err}\n")
      endif()
      break()
    endif()
    math(EXPR refused "${refused} + 1")
    judge_refusal("${at}" "${rc}" "${out}" "${err}" "${json}" "${pdf}" ${document_seen} fault document)
    string(APPEND failures "${fault}")
    if(document)
      set(document_seen TRUE)
    endif()
    if(NOT err MATCHES "processing the declaration|printing the declaration")
      set(before_processing ${kb})
    endif()
    math(EXPR kb "${kb} + ${step}")
    if(kb GREATER ceiling_kb)
      string(APPEND failures "${shown}: no run went through under any --${kind} limit up to ${ceiling_kb} KiB\n")
      break()
    endif()
  endwhile()
  # A sweep whose first step already goes through met no shortage at all.
  if(refused EQUAL 0)
    string(APPEND failures "--${kind} ${shown}: went through at ${from} KiB, no step ran out of memory\n")
  endif()
  string(APPEND summary "--${kind} ${shown}: ${refused} limits out of memory from ${from} KiB, through at ${kb} KiB\n")
  set(failures "${failures}" PARENT_SCOPE)
  set(summary "${summary}" PARENT_SCOPE)
  set(${out_through} ${kb} PARENT_SCOPE)
  set(${out_before_processing} ${before_processing} PARENT_SCOPE)
endfunction()

set(summary "")
loader_floor(as 8192 as_floor)
loader_floor(data 1024 data_floor)
string(APPEND summary "loader floors: --as ${as_floor} KiB, --data ${data_floor} KiB\n")

# The example, checked and printed, in text and with --json.
foreach(sweep "check|" "check|--json" "print|" "print|--json")
  string(REPLACE "|" ";" fields "${sweep}")
  list(GET fields 0 subcommand)
  list(LENGTH fields n)
  set(json "")
  if(n GREATER 1)
    list(GET fields 1 json)
  endif()
  set(args ${CLI} ${subcommand} ${example} ${json})
  set(pdf "")
  if(subcommand STREQUAL "print")
    set(pdf ${WORK_DIR}/${subcommand}${json}.pdf)
    list(APPEND args -o ${pdf})
  endif()
  sweep(as ${as_floor} ${STEP_KB} "${json}" "${pdf}" "-" through before ${args})
  if(subcommand STREQUAL "check")
    sweep(data ${data_floor} ${DATA_STEP_KB} "${json}" "" "-" through before ${args})
  endif()
endforeach()

# Right above the floor, in fine steps: the libraries' start-up and main's
# first allocations.
set(document_seen FALSE)
math(EXPR window_end "${as_floor} + 1024")
set(past_loader FALSE)
foreach(kb RANGE ${as_floor} ${window_end} 16)
  run_limited(as ${kb} rc out err ${CLI} check ${example} --json)
  ended_in_loader("${rc}" "${err}" in_loader)
  if(in_loader AND NOT past_loader)
    continue()
  endif()
  set(past_loader TRUE)
  if(rc EQUAL 0)
    string(APPEND failures "--as ${kb} KiB: check of the example went through right above the floor\n")
    break()
  endif()
  judge_refusal("--as ${kb} KiB: check ${example} --json" "${rc}" "${out}" "${err}" TRUE "" ${document_seen}
    fault document)
  string(APPEND failures "${fault}")
  if(document)
    set(document_seen TRUE)
  endif()
endforeach()
if(NOT document_seen)
  string(APPEND failures "check --json: no run in the MiB above the floor wrote its document\n")
endif()

# The declaration of many participants with rows: the example of three
# participants with its first participant PARTICIPANTS times, each with
# five rows of land in the asset schedule whose book values do not add up.
file(READ ${SOURCE_DIR}/examples/partnership-three-participants.xml partnership)
string(FIND "${partnership}" "<Usb nr=\"1\">" first)
string(FIND "${partnership}" "<Usb nr=\"2\">" second)
string(FIND "${partnership}" "</Usb>" last_end REVERSE)
if(first LESS 0 OR second LESS first OR last_end LESS second)
  message(FATAL_ERROR "the example of three participants holds no participants 1 and 2")
endif()
string(SUBSTRING "${partnership}" 0 ${first} head)
math(EXPR length "${second} - ${first}")
string(SUBSTRING "${partnership}" ${first} ${length} participant)
math(EXPR tail_start "${last_end} + 6")
string(SUBSTRING "${partnership}" ${tail_start} -1 tail)
set(rows "")
foreach(row RANGE 1 5)
  string(APPEND rows "<Feld nr=\"6507011\" index=\"${row}\" lfdNr=\"1\" wert=\"Grund Zeile ${row}\"/>"
    "<Feld nr=\"6507012\" index=\"${row}\" lfdNr=\"1\" wert=\"10000,00\"/>"
    "<Feld nr=\"6507014\" index=\"${row}\" lfdNr=\"1\" wert=\"10000,00\"/>"
    "<Feld nr=\"6507016\" index=\"${row}\" lfdNr=\"1\" wert=\"500,00\"/>"
    "<Feld nr=\"6507022\" index=\"${row}\" lfdNr=\"1\" wert=\"9000,00\"/>\n")
endforeach()
string(REPLACE "</Usb>" "${rows}</Usb>" participant "${participant}")
set(many "${head}")
foreach(p RANGE 1 ${PARTICIPANTS})
  string(REPLACE "<Usb nr=\"1\">" "<Usb nr=\"${p}\">" one "${participant}")
  string(APPEND many "${one}")
endforeach()
string(APPEND many "${tail}")
set(large ${WORK_DIR}/many-participants.xml)
file(WRITE ${large} "${many}")
file(SIZE ${large} large_size)

execute_process(COMMAND ${CLI} check ${large} WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE err)
string(REGEX MATCH "([0-9]+) errors, ([0-9]+) hints" counts "${report}")
if(NOT rc EQUAL 1 OR NOT CMAKE_MATCH_1 GREATER 5000)
  message(FATAL_ERROR "check of ${large} without a limit: exit ${rc}, \"${counts}\", expected 1 and more than "
    "5000 errors; stderr: ${err}")
endif()
string(APPEND summary "${large}: ${large_size} bytes, ${counts} without a limit\n")
sweep(as ${as_floor} ${LARGE_STEP_KB} "" "" "${report}" through before_processing ${CLI} check ${large})
# Where the processing runs: from the last coarse step that ran out of
# memory before it.
if(before_processing LESS as_floor)
  set(before_processing ${as_floor})
endif()
sweep(as ${before_processing} ${FINE_KB} "" "" "${report}" through before ${CLI} check ${large})

message(STATUS "${summary}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
