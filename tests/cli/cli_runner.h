#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace kivo::test {

// What one run of kivo-cli printed and returned.
struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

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

// Starts the built kivo-cli with HOME at `home` (USERPROFILE unset), in
// `directory`, with `input` as its standard input (a file, so never a
// terminal), its output collected in files.
// With `user`, the tool runs as that user id (and its group id the same
// number), which needs root. With `cpus`, it may run on that many
// processors only (its file jobs start as many workers). `environment`
// ("NAME=value") is added to its environment, replacing a default of that name.
inline RunningCli startCli(const std::filesystem::path& home, const std::filesystem::path& directory,
                           const std::vector<std::string>& args, const std::string& input = "",
                           std::optional<uid_t> user = std::nullopt, std::optional<int> cpus = std::nullopt,
                           const std::vector<std::string>& environment = {}) {
  auto io = std::make_unique<TempDir>();
  writeFile(*io / "in", input);
  std::vector<std::string> env{"HOME=" + home.string(), "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
  for (const std::string& entry : environment) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& given) { return given.rfind(name, 0) == 0; });
    env.push_back(entry);
  }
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
}

// Runs kivo-cli as startCli does and waits for its end.
inline CliResult runCli(const std::filesystem::path& home, const std::filesystem::path& directory,
                        const std::vector<std::string>& args, const std::string& input = "",
                        std::optional<uid_t> user = std::nullopt, std::optional<int> cpus = std::nullopt,
                        const std::vector<std::string>& environment = {}) {
  return startCli(home, directory, args, input, user, cpus, environment).finish();
}

}  // namespace kivo::test
