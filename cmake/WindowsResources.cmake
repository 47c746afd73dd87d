# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Resources of the Windows programs: the manifest that every program carries, a
# program's icon and version information, and the C++ runtime each one takes.

set(_windows_data ${PROJECT_SOURCE_DIR}/data/windows)
set(MIRELU_MANIFEST ${_windows_data}/utf8.manifest)
configure_file(${_windows_data}/utf8-manifest.rc.in ${PROJECT_BINARY_DIR}/utf8-manifest.rc @ONLY)

# Gives Target the icon and version information, described as Description.
function(mirelu_program_resources Target Description)
  set(MIRELU_ICON ${_windows_data}/mirelu.ico)
  set(MIRELU_PROGRAM ${Target})
  set(MIRELU_DESCRIPTION "${Description}")
  configure_file(${_windows_data}/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${Target}.rc @ONLY)
  target_sources(${Target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${Target}.rc)
endfunction()

# Embeds the manifest in every program made in Dir and the folders below it, tests
# included, and gives each its C++ runtime; called once every target is known.
#
# Qt's DLLs use the shared C++ runtime (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll), so a program linked with Qt uses it too, shipped beside
# it: an exception thrown in the window's code then unwinds through Qt's frames
# with the one runtime that knows it. Every other program (the composer, the core's
# tests) has the runtime linked in and needs no DLL beside it.
function(mirelu_windows_programs Dir)
  get_property(_targets DIRECTORY ${Dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      target_sources(${_target} PRIVATE ${PROJECT_BINARY_DIR}/utf8-manifest.rc)
      get_target_property(_libraries ${_target} LINK_LIBRARIES)
      if(NOT _libraries MATCHES "(^|;)(mirelu_ui|mirelu_dropacc|mirelu_toolkit|Qt6::[A-Za-z]+)(;|$)")
        target_link_options(${_target} PRIVATE -static)
      endif()
    endif()
  endforeach()
  get_property(_folders DIRECTORY ${Dir} PROPERTY SUBDIRECTORIES)
  foreach(_folder IN LISTS _folders)
    mirelu_windows_programs(${_folder})
  endforeach()
endfunction()
