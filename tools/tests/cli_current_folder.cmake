# Nothing is loaded from the folder a run is started in. In a folder that
# holds files named like every library the command, the module and the
# embedding example load (a few bytes each: loading one would end the run),
# euer2016 check, write and print and the embedding example give what they
# give elsewhere. --module loads the file it names: a name without "/" is a
# file in the current folder, never a library looked for on the search path.
#
# Arguments: CLI, EMBED, MODULE, SOURCE_DIR, WORK_DIR.

cmake_policy(SET CMP0054 NEW)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/clean ${WORK_DIR}/hostile)
set(decl ${SOURCE_DIR}/examples/small-business-full.xml)
set(failures "")

# The libraries' names: those the loader reported for the three binaries,
# and those of ours and of the C++ runtime whatever it reported.
set(names libm.so.6 libstdc++.so.6 libgcc_s.so.1 libc.so.6 libxerces-c-3.2.so libz.so.1 libravo_euer2016.so
  libravo_host.so libravo_print2.so)
foreach(binary ${CLI} ${EMBED} ${MODULE})
  execute_process(COMMAND ldd ${binary} WORKING_DIRECTORY ${WORK_DIR}/clean RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ldd ${binary}: exit ${rc}: ${err}")
  endif()
  string(REGEX MATCHALL "[^ \t\n]+ => " found "${out}")
  foreach(entry IN LISTS found)
    string(REPLACE " => " "" name "${entry}")
    list(APPEND names ${name})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(LENGTH names count)
if(count LESS 15)
  message(FATAL_ERROR "ldd named too few libraries to stand for them: ${names}")
endif()
foreach(name IN LISTS names)
  file(WRITE ${WORK_DIR}/hostile/${name} "garbage")
endforeach()

# name | command line (run in the folder, as a shell splits it)
set(runs
  "check|${CLI} check ${decl}"
  "check --json|${CLI} check ${decl} --json"
  "write|${CLI} write ${decl}"
  "print|${CLI} print ${decl} -o out.pdf"
  "check with the module named|${CLI} --module ${MODULE} check ${decl}"
  "embedding example|${EMBED} ${MODULE} ${decl}"
  "embedding example's print|${EMBED} ${MODULE} ${decl} out-embed.pdf"
)
foreach(entry IN LISTS runs)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 argtext)
  separate_arguments(args UNIX_COMMAND "${argtext}")
  foreach(folder clean hostile)
    execute_process(COMMAND ${args} WORKING_DIRECTORY ${WORK_DIR}/${folder}
      RESULT_VARIABLE rc_${folder} OUTPUT_VARIABLE out_${folder} ERROR_VARIABLE err_${folder})
    # The data block's TeleNummer is drawn anew for every run.
    string(REGEX REPLACE "<TeleNummer>[^<]*</TeleNummer>" "<TeleNummer/>" out_${folder} "${out_${folder}}")
    string(REGEX REPLACE "nr=\"0100070\" wert=\"[^\"]*\"" "nr=\"0100070\"" out_${folder} "${out_${folder}}")
  endforeach()
  if(NOT rc_clean EQUAL 0)
    string(APPEND failures "${name}: exit ${rc_clean} in a folder without libraries: ${err_clean}\n")
  elseif(NOT rc_hostile STREQUAL rc_clean OR NOT out_hostile STREQUAL out_clean OR NOT err_hostile STREQUAL err_clean)
    string(APPEND failures
      "${name}: in the folder of files named like libraries exit ${rc_hostile}, stdout \"${out_hostile}\", stderr \"${err_hostile}\"; elsewhere exit ${rc_clean}, stdout \"${out_clean}\"\n")
  endif()
endforeach()
foreach(pdf out.pdf out-embed.pdf)
  if(NOT EXISTS ${WORK_DIR}/hostile/${pdf})
    string(APPEND failures "no ${pdf} was printed in the folder of files named like libraries\n")
  endif()
endforeach()

# --module NAME is the file NAME in the current folder: a copy of the module
# there is loaded, a file there named like the module is what is loaded (and
# refused), and a library's name with no file of that name there loads no
# library from the search path.
file(MAKE_DIRECTORY ${WORK_DIR}/own)
file(COPY_FILE ${MODULE} ${WORK_DIR}/own/m.so)
get_filename_component(module_name ${MODULE} NAME)
# name | folder | module | exit status | stderr pattern
set(modules
  "a module in the current folder|own|m.so|0|^$"
  "a file named like the module in the current folder|hostile|${module_name}|2|^euer2016: cannot load module \"${module_name}\": \\./${module_name}: file too short\n$"
  "a library's name without the file|clean|libc.so.6|2|^euer2016: cannot load module \"libc.so.6\": \\./libc.so.6: cannot open shared object file: No such file or directory\n$"
  "the module's name without the file|clean|${module_name}|2|^euer2016: cannot load module \"${module_name}\": \\./${module_name}: cannot open shared object file: No such file or directory\n$"
)
foreach(entry IN LISTS modules)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 folder)
  list(GET fields 2 module)
  list(GET fields 3 expected)
  list(GET fields 4 pattern)
  execute_process(COMMAND ${CLI} --module ${module} check ${decl} WORKING_DIRECTORY ${WORK_DIR}/${folder}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected OR NOT err MATCHES "${pattern}")
    string(APPEND failures "--module ${module}, ${name}: exit ${rc} (expected ${expected}), stderr \"${err}\"\n")
  elseif(expected EQUAL 0 AND NOT out STREQUAL "0 errors, 0 hints; status 0 (RAVO_OK)\n")
    string(APPEND failures "--module ${module}, ${name}: stdout \"${out}\"\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
