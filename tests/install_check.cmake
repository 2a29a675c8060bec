# cmake --install puts both programs, the desktop entry, the icon, the AppStream metainfo and
# the man pages, changelog and copyright in their places, and the standard validators accept what was installed.
set(root ${WORK}/root)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${root} RESULT_VARIABLE rc
                OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/tgdelta bin/tgdelta-calc share/applications/org.tgdelta.tgdelta.desktop
          share/icons/hicolor/32x32/apps/tgdelta.xpm share/metainfo/org.tgdelta.tgdelta.metainfo.xml
          share/man/man1/tgdelta.1.gz share/man/man1/tgdelta-calc.1.gz
          share/doc/tgdelta/changelog.gz share/doc/tgdelta/copyright)
  if(NOT EXISTS ${root}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND desktop-file-validate ${root}/share/applications/org.tgdelta.tgdelta.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
execute_process(COMMAND appstreamcli validate --no-net
                        ${root}/share/metainfo/org.tgdelta.tgdelta.metainfo.xml
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${out}")
endif()
execute_process(COMMAND ${root}/bin/tgdelta-calc 1.234 1000 OUTPUT_VARIABLE out)
if(NOT out STREQUAL "123.40\t161.4\n")
  message(FATAL_ERROR "the installed tgdelta-calc printed [${out}]")
endif()
