# An installation of the editor, laid out as the build lays out its own:
#   PREFIX/bin    the programs, and what they read beside them (the rules,
#                 display options, identifier map and scripts of the tools,
#                 the cursors and pictures of the windows)
#   PREFIX        the editor's installation folder (NVDIR: its program's
#                 folder without the last "bin"): rules, display options,
#                 identifier map, script library, templates, the lexicon
#                 folder, its own settings file and the read-only registry
#                 file
# `cmake --install BUILD --prefix PREFIX --component editor` installs the
# editor and roundtrip; the component "tools" adds the other tools.  The
# installation is read-only to the programs: what a user adds or saves
# goes to the user's folders.
if(NOT TARGET qvapp4 OR NOT TARGET roundtrip)
  return()
endif()
install(TARGETS qvapp4 roundtrip RUNTIME DESTINATION bin COMPONENT editor)
foreach(tool psi_tool esis buildrules buildstyles catalog-to-map editcmd layout lexbuild)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION bin COMPONENT tools)
  endif()
endforeach()
set(bin_files qvapp4.qvr qvapp4.stl extid.map psilib.scm qvapp4.scm registry.txt)
list(TRANSFORM bin_files PREPEND ${QV_INSTALL_DIR}/)
install(FILES ${bin_files} DESTINATION bin COMPONENT editor)
install(DIRECTORY ${QV_INSTALL_DIR}/data DESTINATION bin COMPONENT editor)
set(nvdir_files qvapp4.qvr qvapp4.stl extid.map qvapp4.INI registry.txt proto.cfg)
list(TRANSFORM nvdir_files PREPEND ${PROJECT_BINARY_DIR}/)
install(FILES ${nvdir_files} DESTINATION . COMPONENT editor)
install(DIRECTORY ${PROJECT_BINARY_DIR}/lib ${PROJECT_BINARY_DIR}/templates ${PROJECT_BINARY_DIR}/GIF
                  ${PROJECT_BINARY_DIR}/samples ${PROJECT_BINARY_DIR}/help ${PROJECT_BINARY_DIR}/lexicons
        DESTINATION . COMPONENT editor)
