# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The composer loads libpng and libimagequant only when it first calls them
# (tools/LoadOnUse.cpp): neither they nor what they bring (zlib, the OpenMP runtime)
# may be among the libraries its start loads. A function of theirs that the core
# starts to call and LoadOnUse.cpp does not forward links the library in again.
#   cmake -DPROGRAM=mirelu-compose -DOBJDUMP=objdump -P composer-start.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED +[^ \t\r\n]+" needed "${dump}")
if(NOT needed MATCHES "libc\\.so")
  message(FATAL_ERROR "no C library among the libraries of ${PROGRAM}: ${needed}")
endif()
foreach(entry IN LISTS needed)
  if(entry MATCHES "png|imagequant|gomp|libz\\.")
    message(FATAL_ERROR "${PROGRAM} loads at its start what it should load on first use: ${entry}")
  endif()
endforeach()
