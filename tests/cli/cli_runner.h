#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace kivo::test {

// What one run of kivo-cli printed and returned.
struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built kivo-cli with HOME at `home` (USERPROFILE unset), in
// `directory`, with `input` as its standard input (a file, so never a
// terminal), and collects its output.
// With `user`, the tool runs as that user id (and its group id the same
// number), which needs root. With `cpus`, it may run on that many
// processors only (its file jobs start as many workers).
inline CliResult runCli(const std::filesystem::path& home, const std::filesystem::path& directory,
                        const std::vector<std::string>& args, const std::string& input = "",
                        std::optional<uid_t> user = std::nullopt, std::optional<int> cpus = std::nullopt) {
  const TempDir io;
  writeFile(io / "in", input);
  std::vector<std::string> env{"HOME=" + home.string(), "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
  std::vector<char*> argv{const_cast<char*>(KIVO_CLI_PATH)};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open((io / "in").c_str(), O_RDONLY);
    const int out = ::open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(io / "out"), readText(io / "err")};
}

}  // namespace kivo::test
