// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"

// POSIX streams carry bytes as they are, and a terminal takes the locale's UTF-8.
void UseBinaryStandardStreams() {}

TClosedStreams OpenStandardStreams() {
  bool closed[3] = {};
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    closed[fd] = true;
    // The lowest free descriptor, which is this one since the ones below are open.
    const int null = open("/dev/null", O_RDWR | O_NOCTTY);
    if (null >= 0 && null != fd) close(null);
  }
  return {closed[0], closed[1], closed[2]};
}
