// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The composer's outputs as a set of saves: a limit on the file size, a rename that
// fails, targets it refuses, and kills at random moments while it writes.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/FailRenames.h"
#include "tests/common/ListFixture.h"
#include "tests/common/Unprivileged.h"

using namespace listtest;

namespace {

// How the composer is started: in which folder, with which limit on the size of a
// file, as which user.
struct Start {
  std::string Folder = ".";
  rlim_t FileLimit = RLIM_INFINITY;
  rlim_t AddressLimit = RLIM_INFINITY;  // its memory (ulimit -v)
  bool Unprivileged = false;
  std::vector<int> Closed;  // standard streams it is started without
  int Out = -1;             // where its standard output goes, else a file of Capture
  int Gate = -1;            // it starts only once a byte can be read from this
  bool FailRenames = false;  // every rename fails (failrenames::Install)
  // Its new files are named from the start (/proc hidden in a mount namespace of its
  // own), and it runs in a PID namespace of its own, as in a container.
  bool NamedTemporaries = false;
  bool OwnPids = false;
};

// Exit codes of a start that could not be set up as asked.
constexpr int kNoFailure = 123;  // renames cannot be made to fail
constexpr int kNoNamespace = 124;  // no namespace of its own

struct RunResult {
  int Exit = -1;  // -1 when it did not exit by itself
  std::string Out;
  std::string Err;
};

std::string ReadText(const std::string& Path) {
  const std::vector<uint8_t> bytes = testbmp::ReadFile(Path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& Path, const std::string& Text) {
  ASSERT_TRUE(testbmp::WriteFile(Path, std::vector<uint8_t>(Text.begin(), Text.end()))) << Path;
}

std::vector<std::string> Temporaries(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Folder))
    if (e.path().filename().string().starts_with(".mirelu-")) names.push_back(e.path().filename());
  return names;
}

class ComposeSaveTest : public TempFolderTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(chmod(Dir.path().c_str(), 0755), 0);  // for the unprivileged runs
    ASSERT_EQ(mkdir(Capture.c_str(), 0755), 0);
  }

  // Starts the composer; its standard output and error go to files of Capture.
  pid_t Spawn(const std::vector<std::string>& Args, const Start& How = {}) {
    std::vector<std::string> all = {MIRELU_COMPOSE};
    all.insert(all.end(), Args.begin(), Args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = Capture + "/out", err = Capture + "/err";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFd < 0 || errFd < 0 || dup2(How.Out >= 0 ? How.Out : outFd, 1) < 0 || dup2(errFd, 2) < 0 ||
        chdir(How.Folder.c_str()) != 0)
      _exit(120);
    const rlimit limit{How.FileLimit, How.FileLimit};
    if (How.FileLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
    const rlimit memory{How.AddressLimit, How.AddressLimit};
    if (How.AddressLimit != RLIM_INFINITY && setrlimit(RLIMIT_AS, &memory) != 0) _exit(121);
    if (How.Gate >= 0) {
      char byte;
      if (read(How.Gate, &byte, 1) != 1) _exit(120);
    }
    if (How.NamedTemporaries || How.OwnPids) {
      if (unshare(CLONE_NEWNS | (How.OwnPids ? CLONE_NEWPID : 0)) != 0 ||
          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        _exit(kNoNamespace);
      // The first child is the first process of a new PID namespace.
      if (How.OwnPids) {
        const pid_t inside = fork();
        if (inside < 0) _exit(kNoNamespace);
        if (inside > 0) {
          int status = 0;
          while (waitpid(inside, &status, 0) < 0)
            if (errno != EINTR) _exit(120);
          _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
        }
      }
      if (How.NamedTemporaries && mount("mirelu-test", "/proc", "tmpfs", 0, "size=4k") != 0) _exit(kNoNamespace);
    }
    if (How.Unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(unprivileged::Group()) != 0 || setuid(unprivileged::User()) != 0))
      _exit(unprivileged::kCannotDrop);
    if (How.FailRenames && !failrenames::Install()) _exit(kNoFailure);
    for (int fd : How.Closed) close(fd);
    execv(argv[0], argv.data());
    _exit(122);
  }

  RunResult Finish(pid_t Pid) {
    int status = 0;
    RunResult r;
    if (waitpid(Pid, &status, 0) != Pid) return r;
    r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Out = ReadText(Capture + "/out");
    r.Err = ReadText(Capture + "/err");
    return r;
  }

  RunResult Run(const std::vector<std::string>& Args, const Start& How = {}) { return Finish(Spawn(Args, How)); }

  // A list of one picture in Folder.
  void WriteList(const std::string& Folder = ".") {
    WriteColors(Folder + "/a.bmp", 5);
    WriteText(Folder + "/list.txt", "picture a.bmp\n");
  }

  const std::string Capture = Dir / ".run";
};

// A file size limit (ulimit -f) makes the write fail with a message; the process
// is not ended by the system, no old file changes and no temporary file stays.
TEST_F(ComposeSaveTest, FileSizeLimitIsAFailedSave) {
  WriteList();
  WriteText("out.bmp", "the old result");
  WriteText("out.png", "the old picture");
  Start limited;
  limited.FileLimit = 64 * 1024;
  const RunResult r = Run({"-o", "out.bmp", "--png", "out.png", "list.txt"}, limited);
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, "Error:out.bmpを作成できませんでした。\n理由: File too large\n");
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(ReadText("out.bmp"), "the old result");
  EXPECT_EQ(ReadText("out.png"), "the old picture");
  EXPECT_EQ(Temporaries("."), std::vector<std::string>{});
}

// Run by an unprivileged user in a folder that everyone may write and only owners
// may clean: root's preview.bmp there may be written but not replaced, so its
// rename fails after the result was renamed. The result is put back; the composer
// fails and names the file.
TEST_F(ComposeSaveTest, FailedCommitPutsEveryOutputBack) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make the files of two users";
  ASSERT_EQ(mkdir("shared", 0777), 0);
  ASSERT_EQ(chmod("shared", 01777), 0);
  WriteList("shared");
  const std::vector<std::string> outputs = {"shared/out.bmp", "shared/preview.bmp", "shared/out.png"};
  std::map<std::string, ino_t> inodes;
  for (const std::string& name : outputs) {
    WriteText(name, "old " + name);
    ASSERT_EQ(chmod(name.c_str(), 0666), 0);
    if (name != "shared/preview.bmp") {
      ASSERT_EQ(chown(name.c_str(), unprivileged::User(), unprivileged::Group()), 0);
    }
    struct stat st {};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    inodes[name] = st.st_ino;
  }
  Start as;
  as.Folder = "shared";
  as.Unprivileged = true;
  const RunResult r = Run({"-o", "out.bmp", "--preview", "--png", "out.png", "list.txt"}, as);
  ASSERT_NE(r.Exit, unprivileged::kCannotDrop) << "cannot drop to an unprivileged user";
  EXPECT_EQ(r.Exit, 1);
  // Standard output named the files before the commit; the error says none is new.
  EXPECT_EQ(r.Err,
            "Error:preview.bmpを作成できませんでした。\n理由: Operation not permitted\n"
            "mirelu-compose: どの出力ファイルも元のままです。\n");
  EXPECT_EQ(r.Out, "out.bmpに保存しました。\npreview.bmpに保存しました。\nout.pngに保存しました。\n");
  for (const std::string& name : outputs) {
    EXPECT_EQ(ReadText(name), "old " + name);
    struct stat st {};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inodes[name]) << name << " is not the file it was";
  }
  EXPECT_EQ(Temporaries("shared"), std::vector<std::string>{});
}

// A folder that takes the file but may not be read cannot be flushed: the file is
// saved, and the status says that it may not be on the disk yet.
TEST_F(ComposeSaveTest, UnflushedFolderIsNamedInTheStatus) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
  WriteList();
  ASSERT_EQ(mkdir("blind", 0333), 0);
  ASSERT_EQ(chmod("blind", 0333), 0);
  Start as;
  as.Unprivileged = true;
  const RunResult r = Run({"-o", "blind/out.bmp", "list.txt"}, as);
  ASSERT_NE(r.Exit, unprivileged::kCannotDrop) << "cannot drop to an unprivileged user";
  EXPECT_EQ(r.Exit, 0);
  // Standard output is written before the commit; what only the commit learns goes to
  // standard error.
  EXPECT_EQ(r.Out, "blind/out.bmpに保存しました。\n");
  EXPECT_EQ(r.Err, "blind/out.bmpに保存しましたが、まだディスクに書き込まれていないかもしれません。\n");
  EXPECT_EQ(testbmp::ReadFile("blind/out.bmp").size(), 129078u);
}

// Started without a standard stream, the composer gives it the null device before
// it opens any file: no output takes descriptor 1 or 2 and gets a status line or a
// message in its bytes. Only output the user asked for (the rows) fails the run.
struct ClosedCase {
  const char* Label;
  std::vector<int> Closed;
  std::vector<std::string> Args;
  int Exit;
};
void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.Label; }

class ComposeClosedStreamTest : public ComposeSaveTest, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(ComposeClosedStreamTest, OutputsAreWhole) {
  const ClosedCase& c = GetParam();
  std::vector<std::string> args = c.Args;
  args.push_back("../list.txt");
  WriteList();
  // The outputs as a run with every stream open writes them.
  ASSERT_EQ(mkdir("open", 0755), 0);
  ASSERT_EQ(mkdir("closed", 0755), 0);
  Start open;
  open.Folder = "open";
  ASSERT_EQ(Run(args, open).Exit, c.Args[0] == "--rows" ? 0 : c.Exit);
  Start closed;
  closed.Folder = "closed";
  closed.Closed = c.Closed;
  const RunResult r = Run(args, closed);
  EXPECT_EQ(r.Exit, c.Exit) << r.Err;
  if (c.Exit != 0) {
    EXPECT_EQ(r.Err, "mirelu-compose: 標準出力に書き込めません\n");
    EXPECT_TRUE(std::filesystem::is_empty("closed"));
    return;
  }
  for (const char* name : {"o.bmp", "o.png"}) {
    EXPECT_EQ(testbmp::ReadFile(std::string("closed/") + name), testbmp::ReadFile(std::string("open/") + name)) << name;
  }
  EXPECT_EQ(testbmp::ReadFile("closed/o.bmp").size(), 129078u);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ComposeClosedStreamTest,
    ::testing::Values(ClosedCase{"Output", {1}, {"-o", "o.bmp", "--png", "o.png"}, 0},
                      // a warning goes to standard error before the outputs are written
                      ClosedCase{"Error", {2}, {"-o", "o.bmp", "--png", "o.png", "--anim-colors", "300"}, 0},
                      ClosedCase{"All", {0, 1, 2}, {"-o", "o.bmp", "--png", "o.png"}, 0},
                      ClosedCase{"OutputAskedFor", {1}, {"--rows", "-o", "o.bmp", "--png", "o.png"}, 1}),
    [](const auto& info) { return std::string(info.param.Label); });

// Every rename fails, as on a file system that has begun to fail, while names may
// still change places: the result and the preview are new before the export's
// rename fails, and neither can be put back. The composer says which outputs are
// new and where their old files are kept, fails, and the next save into the folder
// leaves the kept files alone.
TEST_F(ComposeSaveTest, FailedRestoreSaysWhatIsNewAndWhereTheOldFilesAre) {
  WriteList();
  const std::vector<std::string> outputs = {"out.bmp", "preview.bmp", "out.png"};
  for (const std::string& name : outputs) WriteText(name, "old " + name);
  Start failing;
  failing.FailRenames = true;
  const RunResult r = Run({"-o", "out.bmp", "--preview", "--png", "out.png", "list.txt"}, failing);
  if (r.Exit == kNoFailure) GTEST_SKIP() << "cannot make renames fail here";
  EXPECT_EQ(r.Exit, 1);
  const std::regex expected(
      "Error:out\\.pngを作成できませんでした。\n理由: Input/output error\n"
      "mirelu-compose: out\\.bmp は新しいファイルになりました。元のファイルを戻せなかったので、"
      "(out\\.bmp\\.old-[A-Za-z0-9]{6}) に残してあります。\n"
      "mirelu-compose: preview\\.bmp は新しいファイルになりました。元のファイルを戻せなかったので、"
      "(preview\\.bmp\\.old-[A-Za-z0-9]{6}) に残してあります。\n"
      "mirelu-compose: ほかの出力ファイルは元のままです。\n");
  std::smatch kept;
  ASSERT_TRUE(std::regex_match(r.Err, kept, expected)) << r.Err;
  EXPECT_EQ(ReadText(kept[1]), "old out.bmp");
  EXPECT_EQ(ReadText(kept[2]), "old preview.bmp");
  EXPECT_EQ(testbmp::ReadFile("out.bmp").size(), 129078u);
  EXPECT_EQ(testbmp::ReadFile("preview.bmp").size(), 129078u);
  EXPECT_EQ(ReadText("out.png"), "old out.png");
  EXPECT_EQ(Temporaries("."), std::vector<std::string>{});

  ASSERT_EQ(Run({"-o", "out.bmp", "--png", "out.png", "list.txt"}).Exit, 0);
  EXPECT_EQ(ReadText(kept[1]), "old out.bmp");
  EXPECT_EQ(ReadText(kept[2]), "old preview.bmp");
}

// Another user who makes the names a save would take ahead of it, in a folder that
// everyone may write (as /tmp), does not stop the save: the names cannot be guessed.
TEST_F(ComposeSaveTest, SquattedTemporaryNamesDoNotStopTheSave) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to be a user other than the squatter";
  ASSERT_EQ(mkdir("shared", 0777), 0);
  ASSERT_EQ(chmod("shared", 01777), 0);
  WriteList("shared");
  WriteText("shared/out.bmp", "the old result");
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  Start held;
  held.Folder = "shared";
  held.Gate = gate[0];
  const pid_t pid = Spawn({"-o", "out.bmp", "--png", "out.png", "list.txt"}, held);
  close(gate[0]);
  // The names of this process, and the same numbers in a random form, taken first.
  std::vector<std::string> squatted;
  for (int n = 0; n < 100; ++n) squatted.push_back(".mirelu-" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp");
  const int made = unprivileged::Run([&] {
    for (const std::string& name : squatted) {
      const int fd = open(("shared/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) return 1;
      close(fd);
    }
    return 0;
  });
  ASSERT_EQ(write(gate[1], "x", 1), 1);
  close(gate[1]);
  const RunResult r = Finish(pid);
  ASSERT_NE(made, unprivileged::kCannotDrop) << "cannot drop to an unprivileged user";
  ASSERT_EQ(made, 0);
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(testbmp::ReadFile("shared/out.bmp").size(), 129078u);
  EXPECT_EQ(ReadText("shared/out.png").substr(1, 3), "PNG");
  std::vector<std::string> left = Temporaries("shared");
  std::sort(left.begin(), left.end());
  std::sort(squatted.begin(), squatted.end());
  EXPECT_EQ(left, squatted) << "the squatter's files are not the composer's to remove";
}

// A composer in another PID namespace (a container sharing the folder) sees no
// process of the host's composer, yet its sweep leaves the host's temporary files
// alone while that composer lives: here the host's composer holds its commit while
// its standard output is full. Both name
// their new files from the start, as where unnamed files cannot be had.
TEST_F(ComposeSaveTest, SweepInAnotherPidNamespaceLeavesLiveTemporaries) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "LeakSanitizer needs the /proc that this test hides from the composers";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "LeakSanitizer needs the /proc that this test hides from the composers";
#endif
#endif
  WriteList();
  WriteText("out.bmp", "the old result");
  // A pipe that is full already: the host's composer waits on its status lines,
  // between writing its outputs and putting them in place.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const int size = fcntl(out[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(size, 0);
  ASSERT_EQ(fcntl(out[1], F_SETFL, O_NONBLOCK), 0);
  const std::string filler(static_cast<size_t>(size), 'x');
  ASSERT_EQ(write(out[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
  ASSERT_EQ(fcntl(out[1], F_SETFL, 0), 0);
  Start host;
  host.Out = out[1];
  host.NamedTemporaries = true;
  const pid_t pid = Spawn({"--rows", "-o", "out.bmp", "list.txt"}, host);
  close(out[1]);
  std::vector<std::string> live;
  for (int wait = 0; wait < 1000 && live.empty() && waitpid(pid, nullptr, WNOHANG) == 0; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    live = Temporaries(".");
  }
  auto drain = [&] {
    char buffer[4096];
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
  };
  if (live.empty()) {
    drain();
    const RunResult early = Finish(pid);
    if (early.Exit == kNoNamespace) GTEST_SKIP() << "cannot hide /proc in a namespace of its own here (needs root)";
    FAIL() << "the host's composer made no temporary file: " << early.Err;
  }
  ASSERT_EQ(live.size(), 1u);

  Start container;
  container.NamedTemporaries = true;
  container.OwnPids = true;
  const pid_t inside = Spawn({"-o", "other.bmp", "list.txt"}, container);
  int status = 0;
  ASSERT_EQ(waitpid(inside, &status, 0), inside);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) {
    drain();
    Finish(pid);
    GTEST_SKIP() << "cannot start a composer in a PID namespace of its own here (unshare needs root)";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(Capture + "/err");
  EXPECT_EQ(Temporaries("."), live) << "the host's temporary file was removed";

  drain();
  const RunResult r = Finish(pid);
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(testbmp::ReadFile("out.bmp").size(), 129078u);
  EXPECT_EQ(testbmp::ReadFile("other.bmp").size(), 129078u);
  EXPECT_EQ(Temporaries("."), std::vector<std::string>{});
}

// Out of memory, the composer says so and what it was doing, writes nothing and
// fails; it does not abort. Here 10,000 rows of one picture, each with a setting of
// its own, under a limit of 64 MiB of address space.
TEST_F(ComposeSaveTest, OutOfMemoryIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run under a limit of the address space";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer cannot run under a limit of the address space";
#endif
#endif
  WriteColors("a.bmp", 5);
  std::string list;
  for (int n = 0; n < 10000; ++n) list += "picture a.bmp transparent=" + std::to_string(n) + "\n";
  WriteText("list.txt", list);
  WriteText("out.bmp", "the old result");
  Start limited;
  limited.AddressLimit = 64 << 20;
  const RunResult r = Run({"-o", "out.bmp", "--png", "out.png", "list.txt"}, limited);
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, "mirelu-compose: メモリが足りません (画像の読み込み)。何も書いていません\n");
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(ReadText("out.bmp"), "the old result");
  EXPECT_FALSE(std::filesystem::exists("out.png"));
  EXPECT_EQ(Temporaries("."), std::vector<std::string>{});
}

// Targets that are refused name the reason, and stay as they were.
struct RefusalCase {
  const char* Label;
  bool NeedsRoot;
  std::function<void()> Make;
  std::string Output;
  std::string Reason;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Label; }

class ComposeSaveRefusalTest : public ComposeSaveTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ComposeSaveRefusalTest, SaysWhy) {
  const RefusalCase& c = GetParam();
  if (c.NeedsRoot && geteuid() != 0) GTEST_SKIP() << "needs root to lay another user's link";
  WriteList();
  WriteText("victim.bmp", "the victim");
  c.Make();
  const RunResult r = Run({"-o", c.Output, "list.txt"});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_EQ(r.Err, "Error:" + c.Output + "を作成できませんでした。\n理由: " + c.Reason + "\n");
  EXPECT_EQ(ReadText("victim.bmp"), "the victim");
  EXPECT_TRUE(std::filesystem::is_symlink(c.Output));
}

INSTANTIATE_TEST_SUITE_P(
    Tool, ComposeSaveRefusalTest,
    ::testing::Values(RefusalCase{"Device", false, [] { std::filesystem::create_symlink("/dev/null", "out.bmp"); },
                                  "out.bmp", "通常のファイルではありません"},
                      RefusalCase{"OthersLinkInStickyFolder", true,
                                  [] {
                                    ASSERT_EQ(mkdir("shared", 0777), 0);
                                    ASSERT_EQ(chmod("shared", 01777), 0);
                                    std::filesystem::create_symlink("../victim.bmp", "shared/out.bmp");
                                    ASSERT_EQ(lchown("shared/out.bmp", unprivileged::kNobody, unprivileged::kNobody), 0);
                                  },
                                  "shared/out.bmp",
                                  "誰でも書けるフォルダにある他のユーザーのシンボリックリンクはたどりません"}),
    [](const auto& info) { return std::string(info.param.Label); });

// Killed at random moments while it writes the result, the preview and every export
// over old files: each file is whole afterwards, the old one or the new one, and
// the next save into the folder leaves no temporary file behind.
TEST_F(ComposeSaveTest, KilledAtAnyMomentLeavesEveryOutputWhole) {
  WriteList();
  const std::vector<std::string> args = {"-o",    "out.bmp", "--preview", "--png",         "out.png", "--frames",
                                         "fr",    "--gpl",   "out.gpl",   "--palette-map", "map.png", "../list.txt"};
  const std::vector<std::string> outputs = {"out.bmp",  "preview.bmp", "out.png", "fr-1.png", "fr-2.png",
                                            "fr-4.png", "fr-8.png",    "out.gpl", "map.png"};
  // The new files, from a run in a folder of their own, which also times a run.
  ASSERT_EQ(mkdir("new", 0755), 0);
  Start inNew;
  inNew.Folder = "new";
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(Run(args, inNew).Exit, 0);
  const auto runTime = std::chrono::steady_clock::now() - started;
  std::map<std::string, std::vector<uint8_t>> fresh;
  for (const std::string& name : outputs) fresh[name] = testbmp::ReadFile("new/" + name);

  ASSERT_EQ(mkdir("work", 0755), 0);
  Start inWork;
  inWork.Folder = "work";
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // From the start to a little past the usual end of a run.
  std::uniform_int_distribution<long> delay(0, std::chrono::duration_cast<std::chrono::microseconds>(runTime).count() * 6 / 5);
  constexpr int kKills = 40;
  int killed = 0;
  for (int k = 0; k < kKills; ++k) {
    for (const std::string& name : outputs) WriteText("work/" + name, "old " + name);
    const pid_t pid = Spawn(args, inWork);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(pid, SIGKILL);
    if (Finish(pid).Exit == -1) ++killed;
    for (const std::string& name : outputs) {
      const std::vector<uint8_t> now = testbmp::ReadFile("work/" + name);
      const std::string text(now.begin(), now.end());
      EXPECT_TRUE(now == fresh[name] || text == "old " + name) << name << " after kill " << k;
    }
  }
  EXPECT_GT(killed, 0) << "no run was killed before it ended";

  const RunResult last = Run(args, inWork);
  EXPECT_EQ(last.Exit, 0) << last.Err;
  for (const std::string& name : outputs) EXPECT_TRUE(testbmp::ReadFile("work/" + name) == fresh[name]) << name;
  EXPECT_EQ(Temporaries("work"), std::vector<std::string>{});
}

}  // namespace
