#include "cli/terminal.h"

#include <istream>
#include <ostream>

#include "cli/command_line.h"
#include "core/support/input_text.h"
#include "domain/services/disk_usage.h"

namespace kivo::cli {

namespace {

std::string readAnswer(std::istream& in) {
  std::string answer;
  if (!std::getline(in, answer)) return "";
  return trimmed(answer);
}

// 12345 as "12,345".
std::string grouped(std::int64_t number) {
  const std::string digits = std::to_string(number);
  const std::size_t sign = digits.front() == '-' ? 1 : 0;
  std::string text = digits.substr(0, sign);
  for (std::size_t at = sign; at < digits.size(); ++at) {
    if (at > sign && (digits.size() - at) % 3 == 0) text += ',';
    text += digits[at];
  }
  return text;
}

std::string durationText(std::chrono::seconds left) {
  const auto seconds = left.count();
  if (seconds < 1) return "under a second";
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600) return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
  return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
}

}  // namespace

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
  for (;;) {
    err_ << question << (byDefault ? " [Y/n] " : " [y/N] ") << std::flush;
    const std::string answer = readAnswer(in_);
    if (answer.empty()) return byDefault;
    if (answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes") return true;
    if (answer == "n" || answer == "N" || answer == "no" || answer == "No") return false;
  }
}

std::string progressText(const WorkProgress& progress, std::optional<std::chrono::seconds> timeLeft) {
  std::string text = grouped(progress.filesDone) + "/" + grouped(progress.filesTotal) + " files";
  if (progress.bytesTotal > 0) {
    text += " \u00b7 " + DiskUsage{progress.bytesDone, 0}.readable() + "/" +
            DiskUsage{progress.bytesTotal, 0}.readable();
  }
  if (timeLeft) text += " \u00b7 about " + durationText(*timeLeft) + " left";
  return text;
}

Progress::Progress(const Terminal& terminal, std::string_view phase)
    : terminal_(terminal), phase_(phase), phaseStarted_(std::chrono::steady_clock::now()) {
  if (!terminal_.errorIsTerminal()) return;
  control_.onProgress = [this](const WorkProgress& progress) { update(progress); };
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
  latest_.reset();
}

void Progress::update(const WorkProgress& progress) {
  std::lock_guard lock(mutex_);
  if (progress.phase != phase_) {
    phase_ = progress.phase;
    phaseStarted_ = std::chrono::steady_clock::now();
  }
  latest_ = progress;
}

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
