#include "cli/terminal.h"

#include <chrono>
#include <istream>
#include <ostream>

#include "cli/command_line.h"
#include "core/support/input_text.h"

namespace kivo::cli {

bool Terminal::confirm(const Confirmation& question, bool assumeYes) const {
  if (assumeYes) return true;
  if (!inputIsTerminal_) {
    throw UsageError("confirmation needed (" + question.title + "): pass --yes when the input is not a terminal");
  }
  err_ << question.title << "\n" << question.message << "\nContinue? [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(in_, answer)) return false;
  answer = trimmed(answer);
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

Progress::Progress(const Terminal& terminal, std::string_view phase) : terminal_(terminal), phase_(phase) {
  if (!terminal_.errorIsTerminal()) return;
  thread_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    for (std::size_t frame = 0; !done_; ++frame) {
      draw(frame);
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
  wake_.notify_all();
  thread_.join();
}

void Progress::phase(std::string_view text) {
  std::lock_guard lock(mutex_);
  phase_ = text;
}

void Progress::draw(std::size_t frame) {
  static constexpr char kFrames[] = {'|', '/', '-', '\\'};
  terminal_.err() << "\r\033[K" << kFrames[frame % 4] << ' ' << phase_ << "..." << std::flush;
}

}  // namespace kivo::cli
