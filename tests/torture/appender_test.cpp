// Programs that keep writing in the working folder while kivo-cli replaces
// and removes its files: appenders add a numbered line every half
// millisecond, through a new descriptor per line (an editor's autosave) or
// one descriptor held open (a log writer), to files the version holds and to
// new ones, while a rollback, a clean or a restore of files runs. Every line
// written before the command exited must be found afterwards, in the working
// folder or in a backup. KIVO_APPENDER_ROUNDS sets the rounds per command
// (default: a short run).
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "core/support/json.h"

namespace fs = std::filesystem;

namespace kivo::torture {
namespace {

int rounds() { return static_cast<int>(environmentNumber("KIVO_APPENDER_ROUNDS", 2)); }

// Appends "<tag> <n>\n" to one file every half millisecond until stopped,
// noting when each line's write returned.
class Appender {
 public:
  Appender(fs::path file, std::string tag, bool holdOpen)
      : file_(std::move(file)), tag_(std::move(tag)), holdOpen_(holdOpen), thread_([this] { run(); }) {}
  ~Appender() { stop(); }

  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // The lines whose write returned before `moment`.
  std::vector<std::string> writtenBefore(Clock::time_point moment) const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < writtenAt_.size() && writtenAt_[i] < moment; ++i) lines.push_back(line(i));
    return lines;
  }
  const fs::path& file() const { return file_; }

 private:
  std::string line(std::size_t n) const { return tag_ + " " + std::to_string(n); }

  void run() {
    int held = -1;
    while (!stopping_) {
      const int fd = holdOpen_ && held >= 0 ? held : ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
      if (fd >= 0) {
        const std::string text = line(writtenAt_.size()) + "\n";
        if (::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
          writtenAt_.push_back(Clock::now());
        }
        if (holdOpen_) {
          held = fd;
        } else {
          ::close(fd);
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (held >= 0) ::close(held);
  }

  fs::path file_;
  std::string tag_;
  bool holdOpen_;
  std::vector<Clock::time_point> writtenAt_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

class AppenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = home_.path() / "work";
    for (int i = 0; i < 400; ++i) {
      test::writeFile(work_ / ("src/d" + std::to_string(i % 20) + "/f" + std::to_string(i) + ".txt"),
                      std::string(4000 + i, 'a'));
    }
    test::writeFile(work_ / "tracked.txt", "tracked\n");
    ok({"create", work_.string(), "--name", "appended"});
    id_ = parseJson(ok({"--json", "projects"})).at(0).value("id", "");
  }

  std::string ok(const std::vector<std::string>& args) {
    std::string out, err;
    EXPECT_EQ(runCli(home_.path(), args, &out, &err), 0) << args.front() << ": " << err;
    return out;
  }

  // Every line of every copy of `relative`: the working file and the file at
  // that path in each backup.
  std::set<std::string> linesKept(const std::string& relative) const {
    std::set<std::string> lines;
    const auto read = [&](const fs::path& file) {
      std::error_code missing;
      if (!fs::is_regular_file(file, missing)) return;
      std::istringstream text(test::readText(file));
      for (std::string line; std::getline(text, line);) lines.insert(line);
    };
    read(work_ / relative);
    const fs::path backups = home_.path() / ".kivo/ProjectVault/projects" / id_ / "backups";
    std::error_code none;
    for (const auto& backup : fs::directory_iterator(backups, none)) read(backup.path() / "files" / relative);
    return lines;
  }

  // One round: uncommitted work is made (an edit, committed for the
  // rollback to discard), four appenders start, `command` runs beside them
  // and they stop a little after it exited. Returns the lines written before
  // it exited and the ones of those found nowhere.
  std::pair<std::size_t, std::vector<std::string>> round(const std::string& label,
                                                        const std::vector<std::string>& command) {
    ++round_;
    test::writeFile(work_ / "src/d0/f0.txt", label + std::to_string(round_));
    if (label == "rollback") ok({"commit", id_, "-m", "before rollback " + std::to_string(round_)});
    std::vector<std::unique_ptr<Appender>> appenders;
    const std::vector<std::pair<std::string, bool>> files{
        {"tracked.txt", false}, {"held-tracked.txt", true}, {"new.txt", false}, {"held-new.txt", true}};
    for (const auto& [file, hold] : files) {
      appenders.push_back(std::make_unique<Appender>(work_ / file, label + std::to_string(round_) + file, hold));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CliProcess process(home_.path(), command);
    EXPECT_EQ(process.wait(), 0) << process.describe();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::size_t written = 0;
    std::vector<std::string> lost;
    for (std::size_t i = 0; i < appenders.size(); ++i) {
      appenders[i]->stop();
      const std::set<std::string> kept = linesKept(files[i].first);
      for (const std::string& line : appenders[i]->writtenBefore(process.ended())) {
        ++written;
        if (!kept.contains(line)) lost.push_back(line);
      }
    }
    return {written, lost};
  }

  test::TempDir home_;
  fs::path work_;
  std::string id_;
  int round_ = 0;
};

TEST_F(AppenderTest, NoLineWrittenBeforeTheCommandExitedIsLost) {
  // The first version holds tracked.txt and held-tracked.txt: the rollback
  // and the restore put them back, the clean puts back the committed copy;
  // new.txt and held-new.txt are in no version and are removed as strays.
  test::writeFile(work_ / "held-tracked.txt", "tracked\n");
  ok({"commit", id_, "-m", "both tracked logs"});
  const std::string first = "1.0.1";
  struct Command {
    std::string label;
    std::vector<std::string> args;
  };
  const std::vector<Command> commands{
      {"rollback", {"rollback", id_, first, "--yes"}},
      {"clean", {"clean", id_, "--yes"}},
      {"restore", {"restore", id_, first, "tracked.txt", "held-tracked.txt"}},
  };
  for (const Command& command : commands) {
    std::size_t written = 0;
    std::size_t lost = 0;
    std::string example;
    for (int i = 0; i < rounds(); ++i) {
      const auto [lines, missing] = round(command.label, command.args);
      written += lines;
      lost += missing.size();
      if (!missing.empty() && example.empty()) example = missing.front();
    }
    EXPECT_EQ(lost, 0u) << command.label << ": " << lost << " of " << written << " lines lost over " << rounds()
                        << " rounds, e.g. \"" << example << "\"";
    std::cout << command.label << ": " << written << " lines written in " << rounds() << " rounds, " << lost
              << " lost\n";
  }
}

}  // namespace
}  // namespace kivo::torture
