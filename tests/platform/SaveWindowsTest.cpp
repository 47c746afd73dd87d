// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a safe save promises on Windows, where attributes and other programs' open
// handles decide what may be replaced.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/fileio.h"
#include "platform/wide_win.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"

namespace {

// The child program sets up within this time, or the test fails.
constexpr auto kChildSetUp = std::chrono::seconds(20);

const std::vector<uint8_t> kOld(300, 0x11);
const std::vector<uint8_t> kNew(500, 0x22);

bool Save(const std::string& Path, const std::vector<uint8_t>& Bytes, int& Errno) {
  const std::span<const uint8_t> parts[] = {Bytes};
  const TSaveResult result = SaveFileSafely(Path, parts);
  Errno = result.Errno;
  return result.Saved();
}

// The names in Folder, sorted.
std::vector<std::string> Names(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

DWORD Attributes(const std::string& Path) { return GetFileAttributesW(Utf8ToWide(Path).c_str()); }

bool SetAttributes(const std::string& Path, DWORD Attributes) {
  return SetFileAttributesW(Utf8ToWide(Path).c_str(), Attributes) != 0;
}

// save_child running one of its parts; ended when the object goes.
class TChild {
 public:
  TChild(const std::string& What, const std::string& File, const std::string& Ready) {
    std::wstring command = L"\"" + Utf8ToWide(MIRELU_SAVE_CHILD) + L"\" " + Utf8ToWide(What) + L" \"" +
                           Utf8ToWide(File) + L"\" \"" + Utf8ToWide(Ready) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &FProcess))
      return;
    const auto until = std::chrono::steady_clock::now() + kChildSetUp;
    while (std::chrono::steady_clock::now() < until) {
      if (Attributes(Ready) != INVALID_FILE_ATTRIBUTES) {
        FReady = true;
        return;
      }
      if (WaitForSingleObject(FProcess.hProcess, 0) == WAIT_OBJECT_0) return;  // it gave up
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~TChild() { End(); }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  bool Ready() const { return FReady; }

  // Ends the program at once, as a crash or Task Manager would.
  void End() {
    if (FProcess.hProcess == nullptr) return;
    TerminateProcess(FProcess.hProcess, 1);
    WaitForSingleObject(FProcess.hProcess, INFINITE);
    CloseHandle(FProcess.hProcess);
    CloseHandle(FProcess.hThread);
    FProcess = {};
  }

 private:
  PROCESS_INFORMATION FProcess{};
  bool FReady = false;
};

class WindowsSave : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(testbmp::WriteFile(target, kOld));
  }
  TempDir dir;
  const std::string folder = dir / "out";
  const std::string target = folder + "/picture.bmp";
};

TEST_F(WindowsSave, ReadOnlyFileIsNotReplaced) {
  ASSERT_TRUE(SetAttributes(target, FILE_ATTRIBUTE_READONLY));
  int error = 0;
  EXPECT_FALSE(Save(target, kNew, error));
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(testbmp::ReadFile(target), kOld);
  EXPECT_NE(Attributes(target) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"picture.bmp"});
  SetAttributes(target, FILE_ATTRIBUTE_NORMAL);
}

// Another program reading the file without letting it be replaced: the save fails
// before anything is written, and succeeds once that program has gone.
TEST_F(WindowsSave, FileHeldOpenByAnotherProgramIsNotReplaced) {
  TChild holder("hold", target, dir / "ready");
  ASSERT_TRUE(holder.Ready());
  int error = 0;
  EXPECT_FALSE(Save(target, kNew, error));
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(testbmp::ReadFile(target), kOld);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"picture.bmp"});
  holder.End();
  EXPECT_TRUE(Save(target, kNew, error)) << error;
  EXPECT_EQ(testbmp::ReadFile(target), kNew);
}

TEST_F(WindowsSave, ReplacedFileKeepsItsAttributes) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(SetAttributes(target, kKept));
  int error = 0;
  EXPECT_TRUE(Save(target, kNew, error)) << error;
  EXPECT_EQ(testbmp::ReadFile(target), kNew);
  EXPECT_EQ(Attributes(target) & kKept, kKept);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"picture.bmp"});
}

// A program ended in the middle of a save (written, not yet put in place) leaves
// the target as it was and no temporary file beside it.
TEST_F(WindowsSave, SaveEndedHalfWayLeavesNothingBehind) {
  TChild writer("write", target, dir / "ready");
  ASSERT_TRUE(writer.Ready());
  writer.End();
  EXPECT_EQ(testbmp::ReadFile(target), kOld);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"picture.bmp"});
}

// Backslashes and a drive letter name the same file as the forward slashes.
TEST_F(WindowsSave, BackslashPathsAreSavedLikeOthers) {
  std::string windowsPath = std::filesystem::absolute(std::filesystem::path(target)).make_preferred().string();
  ASSERT_NE(windowsPath.find('\\'), std::string::npos);
  ASSERT_EQ(windowsPath[1], ':');
  int error = 0;
  EXPECT_TRUE(Save(windowsPath, kNew, error)) << error;
  EXPECT_EQ(testbmp::ReadFile(target), kNew);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"picture.bmp"});
}

}  // namespace
