#include "cli/cli.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/commands.h"
#include "cli/failure_subject.h"
#include "cli/json_output.h"
#include "cli/option_values.h"
#include "cli/stop_signals.h"
#include "cli/terminal.h"
#include "core/platform/environment.h"
#include "core/support/errors.h"
#include "core/support/path_text.h"
#include "core/support/work_progress.h"
#include "core/vault/vault.h"

namespace kivo::cli {

namespace {

constexpr std::string_view kProgram = "kivo-cli: ";
constexpr std::chrono::seconds kDefaultWait{30};

// Where to read more after a usage error: the help of the command named in
// `args`, else the tool's.
std::string helpHint(const std::vector<std::string>& args, const std::vector<CommandSpec>& commands) {
  for (const std::string& arg : args) {
    for (const CommandSpec& command : commands) {
      if (command.name == arg && arg != "help") return "Try 'kivo-cli " + arg + " --help'.";
    }
  }
  return "Try 'kivo-cli --help'.";
}

// What recovery repaired or finished for this command, after its own output.
void printRecoveryNotices(const Terminal& terminal, Vault& vault) {
  for (const std::string& notice : vault.takeRecoveryNotices()) {
    terminal.err() << kProgram << "note: " << notice << "\n";
  }
}

// --vault DIR, else $KIVO_VAULT (when not empty), else the default vault.
std::filesystem::path vaultRoot(const Invocation& call) {
  if (call.vaultDir) return pathFromText(*call.vaultDir);
  return environmentPath("KIVO_VAULT").value_or(std::filesystem::path());
}

// "kivo-cli: <subject>: Commit failed: <text>" on the error stream.
void report(const Invocation& call, const std::string& text) {
  call.terminal->err() << kProgram << subjectPrefix(call, text) << call.command->failurePrefix << text << "\n";
}

// Opens the vault into `vault`, runs the parsed command and reports its
// failure; returns the exit status. A stop signal that cancelled the command
// is reported by what it left undone.
int runCommand(Invocation& call, const std::vector<std::string>& args, const std::vector<CommandSpec>& commands,
               std::unique_ptr<Vault>& vault) {
  const Terminal& terminal = *call.terminal;
  try {
    const auto wait = call.waitSeconds ? parseWaitSeconds(*call.waitSeconds) : kDefaultWait;
    VaultOptions options = VaultOptions::at(vaultRoot(call));
    options.lockWait = {wait,
                        [&terminal](const std::string& subject) {
                          terminal.noteOnTerminal("Waiting for another Kivo operation on " + subject + "\u2026");
                        },
                        stopFlag()};
    vault = Vault::open(std::move(options));
    call.vault = vault.get();
    return call.command->run(call);
  } catch (const UsageError& error) {
    terminal.err() << kProgram << error.what() << "\n" << helpHint(args, commands) << "\n";
    return 2;
  } catch (const OperationCancelled& cancelled) {
    if (const int signal = stopSignal()) {
      terminal.err() << interruptedLine(signal, call.command->notDoneWhenStopped);
      return stopStatus(signal);
    }
    report(call, displayText(cancelled));
  } catch (const AdvisedFailure& failure) {
    report(call, failure.what());
    terminal.err() << failure.advice() << "\n";
  } catch (const InputError& error) {
    terminal.err() << kProgram << error.message() << "\n";
  } catch (const std::exception& error) {
    report(call, displayText(error));
  }
  // With --exit-code, 1 says "there are differences", so a failure is 2.
  return call.has("--exit-code") ? 2 : 1;
}

}  // namespace

int run(const std::vector<std::string>& args, const Terminal& terminal) {
  const std::vector<CommandSpec>& commands = commandTable();
  Invocation call;
  try {
    call = parseCommandLine(args, commands);
    call.jsonSchema = chosenJsonSchema(call);
  } catch (const UsageError& error) {
    terminal.err() << kProgram << error.what() << "\n" << helpHint(args, commands) << "\n";
    return 2;
  }
  if (call.help) {
    terminal.out() << (call.command ? commandHelp(*call.command) : toolHelp(commands));
    return 0;
  }
  if (call.version) {
    terminal.out() << "kivo-cli " << KIVO_VERSION << "\n";
    return 0;
  }
  if (call.command == nullptr) {
    terminal.err() << toolHelp(commands);
    return 2;
  }

  const Terminal commandTerminal = terminal.quieted(call.quiet);
  call.terminal = &commandTerminal;
  std::unique_ptr<Vault> vault;
  const int status = runCommand(call, args, commands, vault);
  if (vault) printRecoveryNotices(terminal, *vault);
  const int signal = stopSignal();
  if (signal == 0) return status;
  if (status == 0) {
    terminal.err() << interruptedLine(signal, std::string(call.command->name) +
                                                  " was past the point where it can stop, so it finished");
  }
  return stopStatus(signal);
}

}  // namespace kivo::cli
