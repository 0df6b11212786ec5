// What the engine asks of Windows itself: processes, locks, vault roots,
// local time, and programs it starts.
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>

#include "core/filesystem/temp_names.h"
#include "core/platform/lock_file.h"
#include "core/platform/process_id.h"
#include "core/platform/win32/command_line.h"
#include "core/platform/win32/win32_text.h"
#include "core/support/child_process.h"
#include "core/support/local_time.h"
#include "core/support/path_text.h"
#include "core/vault/vault.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {


fs::path scratchFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("kivo-win-" + name + "-" + std::to_string(GetCurrentProcessId()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Each argument comes back from Windows' own parser as it was: blanks,
// quotes, backslashes before a quote or at the end, empty ones, and text
// outside the ANSI code page.
TEST(WindowsCommandLineTest, EveryArgumentReadsBackAsItWas) {
  const std::vector<std::string> argv = {
      "C:\\Program Files\\restic\\restic.exe", "plain", "", "two words", "say \"hi\"", "trailing\\", "dir with\\",
      "a\\\\b\\\"c", "\\\\server\\share", "tab\there", "Grüße ✓", "--password-command=echo \"x y\"", "\"",
  };
  const std::wstring line = quotedCommandLine(argv);
  int count = 0;
  wchar_t** parsed = CommandLineToArgvW(line.c_str(), &count);
  ASSERT_NE(parsed, nullptr);
  std::vector<std::string> back;
  for (int i = 0; i < count; ++i) back.push_back(utf8Text(parsed[i]));
  LocalFree(parsed);
  EXPECT_EQ(back, argv);
}

// Stands in for a program the engine starts: prints its arguments, the
// variable ONLY and its input, then exits with the status it is given, or
// sleeps when asked to.
TEST(WindowsChildHelper, DISABLED_Run) {
  const char* mode = std::getenv("KIVO_CHILD_MODE");
  if (mode != nullptr && std::string_view(mode) == "sleep") Sleep(30'000);
  const wchar_t* only = _wgetenv(L"ONLY");
  std::cout << "child: ONLY=" << utf8Text(only ? only : L"") << "\n";
  for (std::string line; std::getline(std::cin, line);) std::cout << "child: " << line << "\n";
  std::cout << std::flush;
  std::_Exit(3);
}

ChildCommand helperCommand(const std::string& mode, std::optional<std::string> input = std::nullopt) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::vector<std::string> environment = inheritedEnvironment([](const std::string&) { return false; });
  environment.push_back("ONLY=this ✓");
  environment.push_back("KIVO_CHILD_MODE=" + mode);
  return {{utf8Text(self), "--gtest_also_run_disabled_tests", "--gtest_filter=WindowsChildHelper.DISABLED_Run"},
          environment,
          std::move(input)};
}

std::vector<std::string> childLines(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (line.starts_with("child: ")) kept.push_back(line.substr(7));
  }
  return kept;
}

TEST(WindowsChildProcessTest, EnvironmentInputOutputAndStatusPassAsTheyAre) {
  std::vector<std::string> lines;
  const ChildOutcome outcome =
      runChild(helperCommand("echo", std::string("line one\nno end")), [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(childLines(lines), (std::vector<std::string>{"ONLY=this ✓", "line one", "no end"}));
  EXPECT_EQ(outcome.exitCode, 3);
  EXPECT_THROW(runChild({{"no-such-program-here"}, {"PATH=C:\\windows\\system32"}}, [](const std::string&) {}),
               ProgramMissingError);
}

TEST(WindowsChildProcessTest, CancelEndsAChildThatDoesNotStopByItself) {
  WorkControl control{{}, CancellationFlag()};
  std::thread cancel([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    control.cancellation->cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(runChild(helperCommand("sleep"), [](const std::string&) {}, control), OperationCancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  cancel.join();
}

// Two opens of one lock file exclude each other as two processes would:
// shared with shared, never with exclusive; closing releases.
TEST(WindowsLockFileTest, SharedAndExclusiveHoldersExcludeEachOther) {
  const fs::path file = scratchFolder("lock") / ".locks" / "vault.lock";
  struct Case {
    LockFile::Mode first, second;
    bool both;
  };
  for (const Case c : {Case{LockFile::Mode::shared, LockFile::Mode::shared, true},
                       Case{LockFile::Mode::shared, LockFile::Mode::exclusive, false},
                       Case{LockFile::Mode::exclusive, LockFile::Mode::shared, false},
                       Case{LockFile::Mode::exclusive, LockFile::Mode::exclusive, false}}) {
    LockFile holder = LockFile::open(file, c.first);
    ASSERT_TRUE(holder.isOpen());
    ASSERT_TRUE(holder.tryLock(c.first));
    LockFile other = LockFile::open(file, c.second);
    EXPECT_EQ(other.tryLock(c.second), c.both);
    holder = LockFile();
    if (!c.both) {
      EXPECT_TRUE(other.tryLock(c.second));
    }
  }
  // A held lock file can still be removed (a finished work folder's is).
  LockFile held = LockFile::open(file, LockFile::Mode::exclusive);
  ASSERT_TRUE(held.tryLock(LockFile::Mode::exclusive));
  std::error_code error;
  EXPECT_TRUE(fs::remove(file, error)) << error.message();
}

TEST(WindowsProcessTest, TempNamesOfThisProcessAreInUseAndOfNoProcessAbandoned) {
  EXPECT_TRUE(processMayBeRunning(currentProcessId()));
  const std::string mine = pathText(uniqueTempPath("record.json").filename());
  EXPECT_TRUE(mayBeInUse(mine));
  // Windows hands out ids that are multiples of four: this one is never used.
  EXPECT_FALSE(mayBeInUse("record.json.2147483645-0123456789abcdef.tmp"));
}

// A vault named with a drive letter stays on it, and a relative one is made
// absolute on the current drive.
TEST(WindowsVaultTest, RootsKeepTheirDriveAndRelativeOnesGainOne) {
  const fs::path dir = scratchFolder("roots") / L"Zoë ✓";
  fs::create_directories(dir);
  const fs::path elsewhere = dir / "vault";
  EXPECT_EQ(Vault::open(VaultOptions::at(elsewhere))->root(), elsewhere);
  const fs::path current = fs::current_path();
  fs::current_path(dir);
  const fs::path relative = Vault::open(VaultOptions::at("relative"))->root();
  fs::current_path(current);
  EXPECT_EQ(relative, dir / "relative");
  EXPECT_TRUE(relative.has_root_name()) << pathText(relative);  // "C:", "Z:"
}

// Windows' C runtime gives no local time before 1970; such an instant reads
// as UTC rather than as a zeroed date.
TEST(WindowsLocalTimeTest, InstantsBeforeTheEpochReadAsUtc) {
  const auto dayBefore = std::chrono::system_clock::time_point(std::chrono::hours(-24) + std::chrono::seconds(5));
  EXPECT_EQ(LocalDateTime::fromSystemTime(dayBefore), LocalDateTime::fromParts(1969, 12, 31, 0, 0, 5));
}

}  // namespace
}  // namespace kivo
