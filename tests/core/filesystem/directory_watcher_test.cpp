// The walk of the inotify watcher over deep trees with few open files, and
// what it reports when the platform refuses watches. Everyday watching
// (files, new and moved directories) is covered through FileWatcherService.

#include "core/filesystem/directory_watcher.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/filesystem/posix_file.h"
#include "test_support.h"
#include "watch_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::Signals;
using test::touch;

// Lets the process open only `spare` more files while the object lives.
class OpenFileLimit {
 public:
  explicit OpenFileLimit(rlim_t spare) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    const int lowestFree = ::fcntl(0, F_DUPFD, 0);
    ::close(lowestFree);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree) + spare;
    EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  }
  ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  OpenFileLimit(const OpenFileLimit&) = delete;
  OpenFileLimit& operator=(const OpenFileLimit&) = delete;

 private:
  rlimit saved_{};
};

// A chain of `depth` directories named `name` below `parent`, far longer
// than a path may be. Built and removed by renames near the top, so no long
// path is ever used.
class DeepChain {
 public:
  DeepChain(fs::path parent, std::string name, int depth) : parent_(std::move(parent)), name_(std::move(name)) {
    const fs::path top = parent_ / name_, spare = parent_ / "building";
    for (int level = 0; level < depth; ++level) {
      fs::create_directory(spare);
      if (level > 0) fs::rename(top, spare / name_);
      fs::rename(spare, top);
    }
  }
  ~DeepChain() {
    const fs::path top = parent_ / name_, next = parent_ / "removing";
    std::error_code error;
    while (fs::exists(top, error)) {
      if (fs::exists(top / name_, error)) fs::rename(top / name_, next, error);
      fs::remove_all(top, error);
      if (fs::exists(next, error)) fs::rename(next, top, error);
    }
  }
  DeepChain(const DeepChain&) = delete;
  DeepChain& operator=(const DeepChain&) = delete;

  // The directory `depth` levels down, opened one level at a time.
  UniqueFd open(int depth) const {
    UniqueFd fd(::open(parent_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int level = 0; level < depth; ++level) {
      fd = UniqueFd(::openat(fd.get(), name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    return fd;
  }

 private:
  fs::path parent_;
  std::string name_;
};

class DirectoryWatcherTest : public ::testing::Test {
 protected:
  std::unique_ptr<DirectoryWatcher> start() {
    return DirectoryWatcher::start(root_.path(), signals_.listener(), signals_.limitListener());
  }

  test::TempDir root_{test::largeTreeBase()};
  Signals signals_;
};

TEST_F(DirectoryWatcherTest, ChainDeeperThanAnyPathIsWatchedToTheBottomWithFewOpenFiles) {
  constexpr int kDepth = 20'000;
  const DeepChain chain(root_.path(), "d", kDepth);
  std::unique_ptr<DirectoryWatcher> watcher;
  {
    const OpenFileLimit few(64);
    watcher = start();
  }
  EXPECT_TRUE(signals_.entries().empty()) << "not limited";

  const UniqueFd bottom = chain.open(kDepth);
  ASSERT_TRUE(bottom.ok());
  const UniqueFd file(::openat(bottom.get(), "bottom.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  ASSERT_TRUE(file.ok());
  EXPECT_TRUE(signals_.waitFor(1));
  watcher.reset();
}

// At every level of a spine hangs a side chain deeper than the directories the
// walk keeps open, so whichever the walk enters first, it comes back to a
// level it had closed and must reopen the right directory to go on.
TEST_F(DirectoryWatcherTest, LevelsClosedDuringTheWalkAreReopenedAndFinished) {
  constexpr int kSpine = 40, kSide = 40;
  std::vector<fs::path> bottoms;
  fs::path level = root_.path();
  for (int i = 0; i < kSpine; ++i) {
    level /= "s";
    fs::path side = level / "x";
    for (int j = 0; j < kSide; ++j) side /= "c";
    fs::create_directories(side);
    bottoms.push_back(side);
  }
  std::unique_ptr<DirectoryWatcher> watcher;
  {
    const OpenFileLimit few(64);
    watcher = start();
  }
  EXPECT_TRUE(signals_.entries().empty()) << "not limited";

  for (const fs::path& bottom : bottoms) touch(bottom / "f.txt");
  EXPECT_EQ(signals_.settle(), kSpine);
}

TEST_F(DirectoryWatcherTest, RefusedWatchesLimitTheWatcherOnceAndTheRestStillReports) {
  for (const char* name : {"a", "b", "c"}) fs::create_directory(root_ / name);
  const test::WatchLimit limit(3);

  // The root and two of a, b, c fit. The refusal is reported during the start,
  // on the starting thread, and without an event.
  const std::thread::id starter = std::this_thread::get_id();
  std::thread::id reportedOn;
  const auto watcher = DirectoryWatcher::start(root_.path(), signals_.listener(), [&](const std::string& reason) {
    reportedOn = std::this_thread::get_id();
    signals_.limitListener()(reason);
  });
  EXPECT_EQ(reportedOn, starter);
  EXPECT_EQ(signals_.entries(), std::vector<std::string>{"limited: " + test::kWatchesReason});

  signals_.reset();
  touch(root_ / "top.txt");
  for (const char* name : {"a", "b", "c"}) touch(root_ / name / "f.txt");
  EXPECT_EQ(signals_.settle(), 3) << "the root and the two watched directories";
}

// A refusal after the start is reported once, followed by an event.
TEST_F(DirectoryWatcherTest, WatchRefusedAfterTheStartIsReportedOnceWithAnEvent) {
  const test::WatchLimit limit(2);
  const auto watcher = start();
  fs::create_directory(root_ / "a");
  ASSERT_TRUE(signals_.waitFor(1));
  signals_.reset();

  fs::create_directory(root_ / "b");
  fs::create_directory(root_ / "c");
  EXPECT_EQ(signals_.settle(), 3);
  EXPECT_EQ(signals_.entries(),
            (std::vector<std::string>{"event", "limited: " + test::kWatchesReason, "event", "event"}));

  signals_.reset();
  touch(root_ / "a/f.txt");
  EXPECT_TRUE(signals_.waitFor(1)) << "what was watched still reports";
}

TEST_F(DirectoryWatcherTest, NoWatcherLeftToStartIsALimitationNotAFailure) {
  std::unique_ptr<DirectoryWatcher> watcher;
  {
    const OpenFileLimit none(0);
    EXPECT_NO_THROW(watcher = start());
  }
  EXPECT_EQ(signals_.entries(), std::vector<std::string>{"limited: the system's limit on folder watchers or open "
                                                         "files was reached (fs.inotify.max_user_instances)"});
  touch(root_ / "unseen.txt");
  EXPECT_EQ(signals_.settle(), 0);
}

}  // namespace
}  // namespace kivo
