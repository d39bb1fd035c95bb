# `cmake --install` into a temporary prefix, the tree moved elsewhere (so
# that nothing can lean on the prefix or the build tree), the installed
# command run on an example, and the embedding example built against the
# installed headers and libraries through the pkg-config file and run.
# BUILD_DIR is the build tree, SOURCE_DIR the source tree, WORK_DIR a scratch
# directory, CXX the compiler, PKG_CONFIG pkg-config, EXTRA_FLAGS the build's
# sanitizer flags (';'-separated, may be empty).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(must what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: exit ${rc}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

must("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
file(RENAME ${WORK_DIR}/prefix ${WORK_DIR}/moved)
set(tree ${WORK_DIR}/moved)
foreach(file bin/euer2016 lib/libravo_euer2016.so lib/libravo_host.so lib/libravo_print2.so
    lib/pkgconfig/ravo-host.pc include/ravo/host/StandInHost.h include/ravo/plugin2/iface/IPluginService.h
    include/ravo/print2/HaruPdfCreator.h share/euer2016/fields.tsv)
  if(NOT EXISTS ${tree}/${file})
    message(FATAL_ERROR "install: ${file} missing")
  endif()
endforeach()

# The field table a host resolves the module's field references with is the
# one committed beside the command's sources.
file(READ ${tree}/share/euer2016/fields.tsv installed_fields)
file(READ ${SOURCE_DIR}/tools/data/fields.tsv committed_fields)
if(NOT installed_fields STREQUAL committed_fields)
  message(FATAL_ERROR "install: share/euer2016/fields.tsv is not tools/data/fields.tsv")
endif()

# Every binary finds its libraries relative to itself, none in the build tree.
foreach(file bin/euer2016 lib/libravo_euer2016.so lib/libravo_host.so lib/libravo_print2.so)
  must("readelf ${file}" readelf -d ${tree}/${file})
  string(REGEX MATCH "\\((RUNPATH|RPATH)\\)[^\n]*\\[([^]\n]*)\\]" runpath "${out}")
  if(NOT CMAKE_MATCH_2 MATCHES "^\\$ORIGIN(/\\.\\./lib)?$")
    message(FATAL_ERROR "${file}: RUNPATH \"${CMAKE_MATCH_2}\" is not $ORIGIN-relative")
  endif()
endforeach()

# The installed command, on an example, with the module it finds beside it.
must("installed euer2016" ${tree}/bin/euer2016 check ${SOURCE_DIR}/examples/small-business-full.xml)
if(NOT out STREQUAL "0 errors, 0 hints; status 0 (RAVO_OK)\n")
  message(FATAL_ERROR "installed euer2016 check: ${out}")
endif()
must("installed euer2016 info" ${tree}/bin/euer2016 info --json)
string(JSON module GET "${out}" module)
if(NOT module STREQUAL "${tree}/lib/libravo_euer2016.so")
  message(FATAL_ERROR "installed euer2016 loads ${module}")
endif()

# The embedding example against the installed tree.
set(ENV{PKG_CONFIG_PATH} ${tree}/lib/pkgconfig)
must("pkg-config" ${PKG_CONFIG} --cflags --libs ravo-host)
string(STRIP "${out}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
# It is built as the README builds it: with the command's sources it shares.
file(GLOB hostside_sources ${SOURCE_DIR}/tools/hostside/*.cpp)
if(NOT hostside_sources)
  message(FATAL_ERROR "no sources in ${SOURCE_DIR}/tools/hostside")
endif()
must("building the embedding example" ${CXX} ${EXTRA_FLAGS} ${SOURCE_DIR}/examples/embed/embed_check.cpp
  ${hostside_sources} -I${SOURCE_DIR}/tools/hostside ${flags} -o ${WORK_DIR}/embed_check)
# pkg-config gives the linker the tree's path as it stands: the program built
# through it looks for the host library there, not relative to itself.
must("readelf embed_check" readelf -d ${WORK_DIR}/embed_check)
string(REGEX MATCH "\\((RUNPATH|RPATH)\\)[^\n]*\\[([^]\n]*)\\]" runpath "${out}")
if(NOT CMAKE_MATCH_2 STREQUAL "${tree}/lib/pkgconfig/../../lib")
  message(FATAL_ERROR "embed_check: RUNPATH \"${CMAKE_MATCH_2}\" is not the tree's library folder")
endif()
# It reads either form of a declaration.
foreach(form full reduced)
  must("embed_check" ${WORK_DIR}/embed_check ${tree}/lib/libravo_euer2016.so
    ${SOURCE_DIR}/examples/small-business-${form}.xml)
  if(NOT out MATCHES "^0 findings, status 0\ndata block of [1-9][0-9]* bytes\n$")
    message(FATAL_ERROR "embed_check, ${form} form: ${out}")
  endif()
endforeach()
