#include "core/support/child_process.h"

#include <signal.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace kivo {
namespace {

ChildCommand shell(const std::string& script, std::optional<std::string> input = std::nullopt) {
  // The test's own script; what runChild is given is an argument vector.
  return {{"sh", "-c", script, "sh", "$(touch /tmp/never) ; name with spaces"}, {"PATH=/usr/bin:/bin", "ONLY=this"},
          std::move(input)};
}

// Arguments reach the child as they are, its environment is only what it
// was given, its input is what it was handed, and its lines and exit status
// come back.
TEST(ChildProcessTest, ArgumentsEnvironmentInputAndOutputPassAsTheyAre) {
  std::vector<std::string> lines;
  const ChildOutcome outcome = runChild(
      shell("printf '%s\\n' \"$1\"; env | grep -v '^PWD=\\|^SHLVL=\\|^_=' | sort; cat; echo oops >&2; exit 3",
            std::string("line one\nno end")),
      [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(lines, (std::vector<std::string>{"$(touch /tmp/never) ; name with spaces", "ONLY=this",
                                             "PATH=/usr/bin:/bin", "line one", "no end"}));
  EXPECT_EQ(outcome.exitCode, 3);
  EXPECT_EQ(outcome.errorText, "oops\n");
  EXPECT_THROW(runChild({{"no-such-program-here"}, {"PATH=/usr/bin:/bin"}}, [](const std::string&) {}),
               ProgramMissingError);
}

// A cancel stops a child that ignores SIGINT too (SIGTERM follows), and
// reports OperationCancelled.
TEST(ChildProcessTest, CancelEndsEvenAChildThatIgnoresTheInterrupt) {
  for (const char* script : {"sleep 30", "trap '' INT; sleep 30 & wait"}) {
    SCOPED_TRACE(script);
    WorkControl control{{}, CancellationFlag()};
    std::thread cancel([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      control.cancellation->cancel();
    });
    EXPECT_THROW(runChild(shell(script), [](const std::string&) {}, control), OperationCancelled);
    cancel.join();
  }
}

}  // namespace
}  // namespace kivo
