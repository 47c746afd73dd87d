// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a piece of a test in a child process as an unprivileged user, so that file
// permissions apply as they do to a user (the tests may run as root, who may write
// anything). Header-only, no test framework needed: the child reports through its
// exit code, and the parent looks at the files afterwards.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

namespace unprivileged {

// The user the child runs as: nobody when this process is root, else this user.
constexpr uid_t kNobody = 65534;
inline uid_t User() { return geteuid() == 0 ? kNobody : geteuid(); }
inline gid_t Group() { return geteuid() == 0 ? static_cast<gid_t>(kNobody) : getegid(); }

// The child exits with this when it cannot drop its rights.
constexpr int kCannotDrop = 125;

// Runs Body in a child process as User() and returns its result (0 to 124), or -1
// when the child did not exit normally.
inline int Run(const std::function<int()>& Body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(Group()) != 0 || setuid(User()) != 0))
      _exit(kCannotDrop);
    _exit(Body());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace unprivileged
