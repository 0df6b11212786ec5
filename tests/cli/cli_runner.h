#pragma once

#ifdef _WIN32
#include <windows.h>
#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#else
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/support/path_text.h"
#include "test_support.h"

namespace kivo::test {

// What one run of kivo-cli printed and returned.
struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

#ifdef _WIN32
// Windows has no user ids to run a child as; the tests that do are POSIX's.
using uid_t = std::uint32_t;

// A kivo-cli started by startCli and not yet waited for. Move-only; the
// destructor ends a child that was not finished.
class RunningCli {
 public:
  RunningCli(HANDLE process, std::unique_ptr<TempDir> io) : process_(process), io_(std::move(io)) {}
  RunningCli(RunningCli&& other) noexcept
      : process_(std::exchange(other.process_, nullptr)), io_(std::move(other.io_)) {}
  RunningCli& operator=(RunningCli&&) = delete;
  ~RunningCli() {
    if (process_ == nullptr) return;
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, INFINITE);
    ::CloseHandle(process_);
  }

  pid_t pid() const { return static_cast<pid_t>(::GetProcessId(process_)); }
  bool ended() const { return ::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }
  // Waits for the child's end and collects what it printed.
  CliResult finish() {
    HANDLE process = std::exchange(process_, nullptr);
    ::WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    const bool known = ::GetExitCodeProcess(process, &code) != 0;
    ::CloseHandle(process);
    return {known ? static_cast<int>(code) : -1, readText(*io_ / "out"), readText(*io_ / "err")};
  }

 private:
  HANDLE process_;
  std::unique_ptr<TempDir> io_;
};

// One argument quoted for a Windows command line as the C runtime splits it:
// backslashes are literal except before a quote, where they and the quote
// are escaped.
inline std::wstring quotedArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// An inheritable handle on `file` for the child's standard input or output.
inline HANDLE childStream(const std::filesystem::path& file, bool forWriting) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(file.wstring().c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       forWriting ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The value of this process's environment variable `name`, empty when unset.
inline std::string inheritedVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
#else
// A kivo-cli started by startCli and not yet waited for. Move-only; the
// destructor kills and reaps a child that was not finished.
class RunningCli {
 public:
  RunningCli(pid_t pid, std::unique_ptr<TempDir> io) : pid_(pid), io_(std::move(io)) {}
  RunningCli(RunningCli&& other) noexcept : pid_(std::exchange(other.pid_, -1)), io_(std::move(other.io_)) {}
  RunningCli& operator=(RunningCli&&) = delete;
  ~RunningCli() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

  pid_t pid() const { return pid_; }
  // True once the child has ended (it is not reaped).
  bool ended() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
  }
  // Waits for the child's end and collects what it printed; the status is -1
  // when a signal ended it.
  CliResult finish() {
    int status = 0;
    ::waitpid(std::exchange(pid_, -1), &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(*io_ / "out"), readText(*io_ / "err")};
  }

 private:
  pid_t pid_;
  std::unique_ptr<TempDir> io_;
};

#endif

// The environment startCli gives kivo-cli: its home, a fixed PATH and locale
// (on Windows the folders the system itself needs), then `environment`
// ("NAME=value"), each replacing a default of that name.
inline std::vector<std::string> cliEnvironment(const std::filesystem::path& home,
                                               const std::vector<std::string>& environment) {
#ifdef _WIN32
  std::vector<std::string> env{"USERPROFILE=" + pathText(home), "HOME=" + pathText(home),
                               "PATH=" + inheritedVariable("PATH"), "SystemRoot=" + inheritedVariable("SystemRoot"),
                               "TEMP=" + inheritedVariable("TEMP"), "TMP=" + inheritedVariable("TMP")};
  const auto sameName = [](const std::string& given, const std::string& name) {
    return given.size() >= name.size() &&
           std::equal(name.begin(), name.end(), given.begin(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
  };
#else
  std::vector<std::string> env{"HOME=" + home.string(), "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
  const auto sameName = [](const std::string& given, const std::string& name) { return given.rfind(name, 0) == 0; };
#endif
  for (const std::string& entry : environment) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& given) { return sameName(given, name); });
    env.push_back(entry);
  }
  return env;
}

// Starts the built kivo-cli with its home at `home` (HOME, and on Windows
// USERPROFILE), in `directory`, with `input` as its standard input (a file,
// so never a terminal), its output collected in files.
// With `user`, the tool runs as that user id (and its group id the same
// number), which needs root (POSIX only). With `cpus`, it may run on that
// many processors only (its file jobs start as many workers). `environment`
// ("NAME=value") is added to its environment, replacing a default of that name.
inline RunningCli startCli(const std::filesystem::path& home, const std::filesystem::path& directory,
                           const std::vector<std::string>& args, const std::string& input = "",
                           std::optional<uid_t> user = std::nullopt, std::optional<int> cpus = std::nullopt,
                           const std::vector<std::string>& environment = {}) {
  auto io = std::make_unique<TempDir>();
  writeFile(*io / "in", input);
  std::vector<std::string> env = cliEnvironment(home, environment);
#ifdef _WIN32
  (void)user;
  std::wstring commandLine = quotedArgument(wideText(KIVO_CLI_PATH));
  for (const auto& arg : args) commandLine += L" " + quotedArgument(wideText(arg));
  // The environment block: sorted by name, as Windows wants it.
  std::sort(env.begin(), env.end());
  std::wstring block;
  for (const auto& entry : env) block += wideText(entry) + L'\0';
  block += L'\0';

  HANDLE in = childStream(*io / "in", false);
  HANDLE out = childStream(*io / "out", true);
  HANDLE err = childStream(*io / "err", true);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION child{};
  const std::wstring application = wideText(KIVO_CLI_PATH);
  const std::wstring workingDir = directory.wstring();
  const bool started =
      ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW | CREATE_SUSPENDED, block.data(),
                       workingDir.c_str(), &startup, &child) != 0;
  for (HANDLE stream : {in, out, err}) ::CloseHandle(stream);
  if (!started) throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "CreateProcessW");
  if (cpus) ::SetProcessAffinityMask(child.hProcess, (DWORD_PTR{1} << *cpus) - 1);
  ::ResumeThread(child.hThread);
  ::CloseHandle(child.hThread);
  return RunningCli(child.hProcess, std::move(io));
#else
  std::vector<char*> argv{const_cast<char*>(KIVO_CLI_PATH)};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open((*io / "in").c_str(), O_RDONLY);
    const int out = ::open((*io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open((*io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::chdir(directory.c_str()) != 0) ::_exit(127);
    if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(126);
    if (cpus) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int cpu = 0; cpu < *cpus; ++cpu) CPU_SET(cpu, &set);
      if (::sched_setaffinity(0, sizeof set, &set) != 0) ::_exit(125);
    }
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return RunningCli(child, std::move(io));
#endif
}

// Runs kivo-cli as startCli does and waits for its end.
inline CliResult runCli(const std::filesystem::path& home, const std::filesystem::path& directory,
                        const std::vector<std::string>& args, const std::string& input = "",
                        std::optional<uid_t> user = std::nullopt, std::optional<int> cpus = std::nullopt,
                        const std::vector<std::string>& environment = {}) {
  return startCli(home, directory, args, input, user, cpus, environment).finish();
}

}  // namespace kivo::test
