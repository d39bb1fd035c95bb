# `cmake --install`: the command-line host, the module, the stand-in host
# library with its print engine and the host's public headers, with a
# pkg-config file for building against the host headers. Every binary finds
# the libraries beside it through an $ORIGIN-relative RUNPATH, so the
# installed tree runs wherever it is copied:
#   PREFIX/bin/euer2016
#   PREFIX/lib/libravo_euer2016.so, libravo_host.so, libravo_print2.so
#   PREFIX/lib/pkgconfig/ravo-host.pc
#   PREFIX/include/ravo/{host,plugin2,print2}/…
#   PREFIX/share/euer2016/fields.tsv (the fields a host needs to resolve the
#     field references in the module's texts, as the command resolves them)
# The libraries go to lib/ whatever the platform's library folder: the
# command looks for the module in ../lib/ beside its own folder.
set(RAVO_INSTALL_LIBDIR lib)

# The build tree has the same layout (bin/, lib/), so its binaries carry the
# same RUNPATH and install copies them as they are. A RUNPATH that install
# rewrote in place would be padded with empty entries in the build tree
# (room for the rewrite), and the loader reads an empty entry as the current
# folder: a library named like one of ours there would be loaded.
set_target_properties(euer2016 PROPERTIES INSTALL_RPATH "$ORIGIN/../${RAVO_INSTALL_LIBDIR}")
set_target_properties(ravo_euer2016 ravo_host ravo_print2 PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(euer2016 ravo_euer2016 ravo_host ravo_print2 PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS euer2016 RUNTIME DESTINATION bin)
install(TARGETS ravo_euer2016 ravo_host ravo_print2 LIBRARY DESTINATION ${RAVO_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/include/ DESTINATION include)

configure_file(${PROJECT_SOURCE_DIR}/cmake/ravo-host.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ravo-host.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ravo-host.pc DESTINATION ${RAVO_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_SOURCE_DIR}/tools/data/fields.tsv DESTINATION share/${PROJECT_NAME})
