# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Resources of the Windows programs: the manifest that every program carries, and
# a program's icon and version information.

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
# included; called once every target is known.
function(mirelu_manifest_everywhere Dir)
  get_property(_targets DIRECTORY ${Dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      target_sources(${_target} PRIVATE ${PROJECT_BINARY_DIR}/utf8-manifest.rc)
    endif()
  endforeach()
  get_property(_folders DIRECTORY ${Dir} PROPERTY SUBDIRECTORIES)
  foreach(_folder IN LISTS _folders)
    mirelu_manifest_everywhere(${_folder})
  endforeach()
endfunction()
