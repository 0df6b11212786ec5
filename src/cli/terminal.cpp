/*
 * Asks questions and draws progress on the error stream, apart from the command's output, and
 * honours stop signals in both. A question reads its answer inside an AbandonableWait, so a signal
 * ends the process there. Progress starts a thread that redraws one line while the caller's thread
 * works; the engine's reports enter through control() and update(), under the mutex that drawing
 * also holds. Destroying the Progress stops that thread and erases the line, so results belong
 * after its scope.
 */
#include "cli/terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <istream>
#include <ostream>
#include <string_view>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/stop_signals.h"
#include "core/support/input_text.h"
#include "domain/workflows/progress_text.h"

namespace kivo::cli {

namespace {

// Every question comes before its command changes anything, so a stop
// signal while the person thinks ends the tool at once.
std::string readAnswer(std::istream& in) {
  const AbandonableWait waiting("nothing was changed");
  std::string answer;
  // The end of the input reads like an empty line: confirm() takes it as no, choose() as its
  // default.
  if (!std::getline(in, answer)) return "";
  return trimmed(answer);
}

}  // namespace

TerminalKinds processTerminalKinds() {
  const char* noColor = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return {.input = ::isatty(STDIN_FILENO) == 1,
          .output = ::isatty(STDOUT_FILENO) == 1,
          .error = ::isatty(STDERR_FILENO) == 1,
          .escapeCodes = consoleTakesEscapeCodes() && !(noColor != nullptr && *noColor != '\0') && !(term != nullptr && std::string_view(term) == "dumb")};
}

std::ostream& Terminal::info() const {
  // A stream without a buffer drops whatever is written, so callers need no test for --quiet.
  static std::ostream discarded(nullptr);
  return quiet_ ? discarded : out_;
}

void Terminal::noteOnTerminal(const std::string& line) const {
  if (!kinds_.error || quiet_) return;
  err_ << (kinds_.escapeCodes ? "\r\033[K" : "") << line << "\n" << std::flush;
}

bool Terminal::confirm(const Confirmation& question, bool assumeYes) const {
  if (assumeYes) return true;
  if (!kinds_.input) {
    throw UsageError("confirmation needed (" + question.title + "): pass --yes when the input is not a terminal");
  }
  err_ << question.title << "\n" << question.message << "\nContinue? [y/N] " << std::flush;
  const std::string answer = readAnswer(in_);
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

bool Terminal::choose(const std::string& question, bool byDefault, const std::string& whenNotAsked) const {
  if (!kinds_.input) throw UsageError(whenNotAsked);
  // Asks again after an unknown answer such as "maybe"; the end of the input counts as empty, so
  // it cannot loop forever.
  for (;;) {
    err_ << question << (byDefault ? " [Y/n] " : " [y/N] ") << std::flush;
    const std::string answer = readAnswer(in_);
    if (answer.empty()) return byDefault;
    if (answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes") return true;
    if (answer == "n" || answer == "N" || answer == "no" || answer == "No") return false;
  }
}

Progress::Progress(const Terminal& terminal, std::string_view phase)
    : terminal_(terminal), phase_(phase), phaseStarted_(std::chrono::steady_clock::now()) {
  // Set before the early return, so an operation can be stopped even when no line is drawn.
  control_.cancellation = stopFlag();
  if (!terminal_.drawsProgress()) return;
  control_.onProgress = [this](const WorkProgress& progress) { update(progress); };
  thread_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    for (std::size_t frame = 0; !done_; ++frame) {
      draw(frame);
      // Waiting releases the mutex, which lets update() and phase() in between frames.
      wake_.wait_for(lock, std::chrono::milliseconds(120));
    }
    terminal_.err() << "\r\033[K" << std::flush;
  });
}

Progress::~Progress() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  // Cuts the current wait short; the join must finish before the members the thread uses are
  // destroyed.
  wake_.notify_all();
  thread_.join();
}

void Progress::phase(std::string_view text) {
  std::lock_guard lock(mutex_);
  phase_ = text;
  latest_.reset();
}

void Progress::update(const WorkProgress& progress) {
  std::lock_guard lock(mutex_);
  // A new phase restarts the clock, so the time left rests on that phase's own pace.
  if (progress.phase != phase_) {
    phase_ = progress.phase;
    phaseStarted_ = std::chrono::steady_clock::now();
  }
  latest_ = progress;
}

// Call with mutex_ held: it reads phase_, latest_ and phaseStarted_.
void Progress::draw(std::size_t frame) {
  static constexpr char kFrames[] = {'|', '/', '-', '\\'};
  terminal_.err() << "\r\033[K" << kFrames[frame % 4] << ' ' << phase_;
  if (latest_) {
    const auto elapsed = std::chrono::steady_clock::now() - phaseStarted_;
    terminal_.err() << ": " << progressText(*latest_, estimateTimeLeft(*latest_, elapsed));
  } else {
    terminal_.err() << "...";
  }
  terminal_.err() << std::flush;
}

}  // namespace kivo::cli
