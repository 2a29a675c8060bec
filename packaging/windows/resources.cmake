# Windows resources of a tgdelta program: the icon (made at build time from tgdelta.xpm), the
# version information shown in Explorer's properties, and optionally an application manifest.
#
#   tgdelta_windows_resources(TARGET DESCRIPTION "text" [MANIFEST file.manifest])
#
# The program finds its icon as TGDELTA_ICON from resource_ids.h (this folder is on the
# target's include path). Included once, from the top-level CMakeLists.txt.
include_guard(GLOBAL)
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TGDELTA_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TGDELTA_ICO ${PROJECT_BINARY_DIR}/packaging/windows/tgdelta.ico)
add_custom_command(
  OUTPUT ${TGDELTA_ICO}
  COMMAND ${Python3_EXECUTABLE} ${TGDELTA_WINDOWS_DIR}/xpm_to_ico.py
          ${PROJECT_SOURCE_DIR}/packaging/tgdelta.xpm ${TGDELTA_ICO}
  DEPENDS ${TGDELTA_WINDOWS_DIR}/xpm_to_ico.py ${PROJECT_SOURCE_DIR}/packaging/tgdelta.xpm
  COMMENT "Windows icon from tgdelta.xpm")
add_custom_target(tgdelta_ico DEPENDS ${TGDELTA_ICO})

function(tgdelta_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;MANIFEST" "")
  set(TGDELTA_RC_NAME ${target})
  set(TGDELTA_RC_DESCRIPTION "${arg_DESCRIPTION}")
  set(TGDELTA_RC_ICON ${TGDELTA_ICO})
  set(TGDELTA_RC_MANIFEST_LINE "")
  if(arg_MANIFEST)
    get_filename_component(manifest ${arg_MANIFEST} ABSOLUTE)
    set(TGDELTA_RC_MANIFEST_LINE "1 24 \"${manifest}\"  /* RT_MANIFEST */")
  endif()
  set(rc ${PROJECT_BINARY_DIR}/packaging/windows/${target}.rc)
  configure_file(${TGDELTA_WINDOWS_DIR}/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  target_include_directories(${target} PRIVATE ${TGDELTA_WINDOWS_DIR})
  # windres reads the icon and manifest files named in the .rc.
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${TGDELTA_ICO} ${manifest})
  add_dependencies(${target} tgdelta_ico)
endfunction()
