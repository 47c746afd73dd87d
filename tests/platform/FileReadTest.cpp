// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"

namespace {

// Checks that bounded reads bring in the right bytes, report truthfully whether more were left,
// and refuse what is not a regular file. Each test makes its input in a fresh temporary folder,
// reads it and compares the outcome with a known byte pattern. The pipe test also needs a second
// process to feed the reader, which is started before the read and ended after it.
std::vector<uint8_t> Pattern(size_t Size) {
  std::vector<uint8_t> bytes(Size);
  // The i / 251 term keeps the pattern from repeating every 256 bytes: index 0 gives 1 but index
  // 256 gives 2, so a block read twice or out of place shows up.
  for (size_t i = 0; i < Size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251 + 1);
  return bytes;
}

std::vector<uint8_t> Plain(const TFileBytes& Bytes) { return std::vector<uint8_t>(Bytes.begin(), Bytes.end()); }

// A file of Size bytes read with a bound of MaxBytes: the first Read bytes come in,
// and Cut tells whether there were more.
struct ReadCase {
  const char* label;
  size_t size;
  size_t maxBytes;
  size_t read;
  // True only where size exceeds maxBytes: 100 bytes under a bound of 100 are not cut, 101 are. A
  // bound of 0 is a real bound, so 5 bytes give none read and a cut.
  bool cut;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ReadFileBytesTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  TempDir dir;
};

TEST_P(ReadFileBytesTest, ReadsUpToTheBound) {
  const ReadCase& c = GetParam();
  const std::vector<uint8_t> content = Pattern(c.size);
  std::FILE* file = std::fopen((dir / "file").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  if (!content.empty()) {
    ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
  }
  // Closing flushes the buffered bytes, so the read below sees the whole file.
  ASSERT_EQ(std::fclose(file), 0);
  TFileBytes bytes(5, 0xEE);  // whatever the buffer held before goes
  const TReadResult result = ReadFileBytes(dir / "file", c.maxBytes, bytes);
  EXPECT_EQ(result.Status, TReadStatus::Read);
  EXPECT_EQ(result.Cut, c.cut);
  EXPECT_EQ(Plain(bytes), std::vector<uint8_t>(content.begin(), content.begin() + static_cast<ptrdiff_t>(c.read)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadFileBytesTest,
                         ::testing::Values(ReadCase{"Empty", 0, 100, 0, false}, ReadCase{"Short", 10, 100, 10, false},
                                           ReadCase{"ExactlyTheBound", 100, 100, 100, false},
                                           ReadCase{"OneOverTheBound", 101, 100, 100, true},
                                           ReadCase{"FarOverTheBound", 300000, 129078, 129078, true},
                                           ReadCase{"Picture", 129078, 16 << 20, 129078, false},
                                           ReadCase{"NoBound", 5, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.label); });

struct RefusedCase {
  const char* label;
  std::string name;  // made in the folder by the test
  TReadStatus status;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.label; }

class ReadFileBytesRefused : public ::testing::TestWithParam<RefusedCase> {
 protected:
  TempDir dir;
};

TEST_P(ReadFileBytesRefused, ReadsNothing) {
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);  // with no writer: never waited on
  TFileBytes bytes(5, 0xEE);
  const TReadResult result = ReadFileBytes(dir / GetParam().name, 100, bytes);
  EXPECT_EQ(result.Status, GetParam().status);
  // The five old bytes must go on a refusal too, or a caller could take them for content.
  EXPECT_TRUE(bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadFileBytesRefused,
                         ::testing::Values(RefusedCase{"Missing", "missing", TReadStatus::CannotOpen},
                                           RefusedCase{"Folder", "folder", TReadStatus::NotAFile},
                                           RefusedCase{"Fifo", "fifo", TReadStatus::NotAFile}),
                         [](const auto& info) { return std::string(info.param.label); });

// A pipe has no size to go by: it is read to its end, or to the bound.
TEST(ReadInputBytesTest, ReadsAPipeToItsEnd) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::vector<uint8_t> content = Pattern(300000);
  // The first bound, 1048576, exceeds the 300000 bytes and the read ends when the writer closes;
  // the second stops it at 200000 with a cut.
  for (const size_t bound : {size_t{1} << 20, size_t{200000}}) {
    std::fflush(nullptr);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      // Written in small pieces, as a slow writer does; a cut reader ends it early.
      signal(SIGPIPE, SIG_DFL);
      // Opening a fifo for writing waits until the parent opens it for reading.
      FILE* f = std::fopen(fifo.c_str(), "wb");
      for (size_t at = 0; f != nullptr && at < content.size(); at += 1000) {
        std::fwrite(content.data() + at, 1, 1000, f);
        std::fflush(f);
      }
      // Closes the pipe, which ends the parent's read, and keeps the child from carrying on as a
      // second test run.
      _exit(0);
    }
    TFileBytes bytes;
    const TReadResult result = ReadInputBytes(fifo, bound, bytes);
    // A writer still waiting in its open or a write would make waitpid hang; one that has already
    // exited is unharmed.
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(result.Status, TReadStatus::Read);
    const size_t expected = std::min(bound, content.size());
    EXPECT_EQ(result.Cut, bound < content.size());
    EXPECT_EQ(Plain(bytes), std::vector<uint8_t>(content.begin(), content.begin() + static_cast<ptrdiff_t>(expected)));
  }
}

}  // namespace
