# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads, for
# std::thread and std::mutex).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DMIRELU_WINDOWS_DEPS=/path/to/prefix [-DMIRELU_WINDOWS_QT=/path/to/qt]
#
# MIRELU_WINDOWS_DEPS is the prefix where the libraries built for Windows were
# installed (libpng, libimagequant, GoogleTest; scripts/windows.sh makes it); zlib
# and the system's own libraries come from /usr/x86_64-w64-mingw32.
# MIRELU_WINDOWS_QT is the prefix of Qt built for Windows (scripts/windows-qt.sh
# makes it); without it the window is not built. Test programs run under Wine when
# Wine is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_AR ${_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triple}-ranlib CACHE FILEPATH "")

# try_compile projects read this file again: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MIRELU_WINDOWS_DEPS MIRELU_WINDOWS_QT)
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
if(MIRELU_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${MIRELU_WINDOWS_DEPS}")
  # pkg-config (imagequant.pc, libpng16.pc) reads only the Windows libraries' files.
  set(ENV{PKG_CONFIG_LIBDIR} "${MIRELU_WINDOWS_DEPS}/lib/pkgconfig:/usr/${_triple}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
if(MIRELU_WINDOWS_QT)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${MIRELU_WINDOWS_QT}")
  # Qt's tools (moc, rcc, uic) are those of the installed Linux Qt, of the same
  # version; Debian keeps its CMake files in the multiarch folder.
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib and libpng are linked into the programs (static archives). Which C++ runtime
# a program takes is the project's choice (cmake/WindowsResources.cmake).
set(ZLIB_USE_STATIC_LIBS ON)

# Test programs run under Wine (64-bit only: the programs are 64-bit).
find_program(MIRELU_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(MIRELU_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRELU_WINE})
endif()

# The drive on which the test programs see this machine's files (Wine shows its
# root as Z:), put before the absolute paths that the build gives them.
set(MIRELU_HOST_DRIVE Z:)
