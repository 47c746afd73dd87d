// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a piece of a test in a child process (one that changes the process for good,
// such as a system call filter) and brings back a text it reports along with its exit
// code. Header-only, POSIX, no test framework needed.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

namespace childtext {

struct TResult {
  int Exit = -1;  // the child's exit code, or -1 when it did not exit normally
  std::string Text;
};

// Runs Body in a child; what it puts in Text is handed back when it returns 0.
inline TResult Run(const std::function<int(std::string& Text)>& Body) {
  TResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    close(fds[0]);
    std::string text;
    const int exit = Body(text);
    const bool sent = write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(exit != 0 ? exit : sent ? 0 : 124);
  }
  close(fds[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.Text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return result;
  if (WIFEXITED(status)) result.Exit = WEXITSTATUS(status);
  return result;
}

}  // namespace childtext
