#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/support/errors.h"
#include "core/support/work_progress.h"

namespace kivo {

// One run of another program, as an argument vector and an environment built
// by the caller: no shell reads either, so no name, location or password can
// change what the command does.
struct ChildCommand {
  std::vector<std::string> argv;         // argv[0] is looked up on PATH of `environment`
  std::vector<std::string> environment;  // "NAME=value" entries, the child's whole environment
  std::optional<std::string> input{};    // written to the child's standard input, then closed
};

// How a child ended. `exitCode` is the status it exited with, or 128 + the
// signal that ended it. `errorText` is the last 64 KiB it wrote to standard
// error.
struct ChildOutcome {
  int exitCode = 0;
  std::string errorText;
};

// The program named by argv[0] could not be started (not installed, not
// executable).
class ProgramMissingError : public GeneralError {
 public:
  ProgramMissingError(std::string program, const std::string& reason);
  const std::string& program() const { return program_; }

 private:
  std::string program_;
};

// Runs `command` in a process group of its own (a terminal's Ctrl-C reaches
// only this process, which decides) with every signal unblocked, standard
// input from `command.input` or empty, and waits for it to end. Each line it
// writes to standard output goes to `onLine` (on the calling thread).
// When `control` asks to stop, the child gets SIGINT, SIGTERM two seconds
// later and SIGKILL two seconds after that; the call then throws
// OperationCancelled once it ended. Should this process die, the kernel
// sends the child SIGINT (PR_SET_PDEATHSIG), so no copy keeps running
// unowned; the kernel sends it as well when the thread that called this
// ends, so call it from a thread that outlives the child (every caller
// waits for it anyway). Throws ProgramMissingError, or std::system_error when the
// process cannot be made.
ChildOutcome runChild(const ChildCommand& command, const std::function<void(const std::string&)>& onLine,
                      const WorkControl& control = {});

// This process's environment as "NAME=value" entries, without the names
// `drop` returns true for.
std::vector<std::string> inheritedEnvironment(const std::function<bool(const std::string& name)>& drop);

}  // namespace kivo
