#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace kivo::torture {

using Clock = std::chrono::steady_clock;

// The number in the environment variable `name` (a longer run set by hand),
// or `fallback` when it is not set.
inline long environmentNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value ? std::strtol(value, nullptr, 10) : fallback;
}

// The kivo-cli under test: KIVO_CLI when set (to run the harness against
// another build), else the one built with the tests.
inline const char* cliPath() {
  const char* chosen = std::getenv("KIVO_CLI");
  return chosen != nullptr ? chosen : KIVO_CLI_PATH;
}

// One kivo-cli process started in the background, with HOME at the vault's
// home, `extraEnv` ("NAME=value") added to its environment, and its output
// in files.
class CliProcess {
 public:
  CliProcess(const std::filesystem::path& home, const std::vector<std::string>& args,
             const std::vector<std::string>& extraEnv = {})
      : args_(args) {
    std::vector<std::string> env{"HOME=" + home.string(), "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv{const_cast<char*>(cliPath())};
    for (const auto& arg : args_) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    started_ = Clock::now();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int out = ::open((io_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open((io_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || err < 0 || ::chdir(home.c_str()) != 0) ::_exit(127);
      ::dup2(in, STDIN_FILENO);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~CliProcess() {
    if (pid_ > 0 && !finished_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  // Waits until `delay` after the start; true when the process still runs then.
  bool runsAfter(std::chrono::microseconds delay) {
    const auto deadline = started_ + delay;
    while (Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        finish(status);
        return false;
      }
      std::this_thread::sleep_for(std::min<Clock::duration>(deadline - Clock::now(), std::chrono::microseconds(200)));
    }
    return true;
  }

  // Kills the process after `delay` unless it ended before; true when it was
  // killed while running.
  bool killAfter(std::chrono::microseconds delay) {
    if (!runsAfter(delay)) return false;
    ::kill(pid_, SIGKILL);
    wait();
    return status_ == -SIGKILL;
  }

  // Stops every thread of the process (SIGSTOP) and returns once all are
  // stopped, so none is inside a system call any more; false when the
  // process ended first. resume() lets it go on.
  bool pause() {
    if (finished_) return false;
    ::kill(pid_, SIGSTOP);
    int status = 0;
    while (::waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    if (WIFSTOPPED(status)) return true;
    finish(status);
    return false;
  }
  void resume() { ::kill(pid_, SIGCONT); }

  // The exit status, or minus the signal that ended the process.
  int wait() {
    if (!finished_) {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      finish(status);
    }
    return status_;
  }

  std::string out() const { return test::readText(io_ / "out"); }
  std::string err() const { return test::readText(io_ / "err"); }
  Clock::time_point started() const { return started_; }
  Clock::time_point ended() const { return ended_; }
  std::string describe() const {
    std::string text = "kivo-cli";
    for (const auto& arg : args_) text += " " + arg;
    return text + " -> " + std::to_string(status_) + ": " + err();
  }

 private:
  void finish(int status) {
    finished_ = true;
    ended_ = Clock::now();
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
  }

  std::vector<std::string> args_;
  test::TempDir io_;
  pid_t pid_ = -1;
  bool finished_ = false;
  int status_ = -1;
  Clock::time_point started_;
  Clock::time_point ended_;
};

// Runs kivo-cli to its end.
inline int runCli(const std::filesystem::path& home, const std::vector<std::string>& args, std::string* out = nullptr,
                  std::string* err = nullptr) {
  CliProcess process(home, args);
  const int status = process.wait();
  if (out) *out = process.out();
  if (err) *err = process.err();
  return status;
}

}  // namespace kivo::torture
