#include "domain/services/file_watcher_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace kivo {
namespace {

// Counts signals delivered on the watcher's thread.
class Signals {
 public:
  std::function<void()> listener() {
    return [this] {
      std::lock_guard lock(mutex_);
      ++count_;
      changed_.notify_all();
    };
  }
  // True once at least `n` signals have arrived (waits up to five seconds).
  bool waitFor(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 5s, [&] { return count_ >= n; });
  }
  // The count once no signal has arrived for a while.
  int settle() {
    std::unique_lock lock(mutex_);
    for (int seen = -1; seen != count_;) {
      seen = count_;
      changed_.wait_for(lock, 300ms, [&] { return count_ != seen; });
    }
    return count_;
  }
  void reset() {
    settle();
    std::lock_guard lock(mutex_);
    count_ = 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

// Creates an empty file: exactly one file-system event.
void touch(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << file;
  ::close(fd);
}

class FileWatcherServiceTest : public ::testing::Test {
 protected:
  test::TempDir root_, outside_;
  Signals signals_;
  FileWatcherService service_;
  FileWatcherService::Subscription subscription_ = service_.subscribe(signals_.listener());
};

TEST_F(FileWatcherServiceTest, FilesInDirectoriesCreatedAfterWatchSignal) {
  service_.watch(root_.path());
  EXPECT_TRUE(service_.isWatching());
  fs::create_directories(root_ / "a/b/c");  // inner levels appear before they can be watched
  ASSERT_TRUE(signals_.waitFor(1));
  for (const char* file : {"a/b/c/deep.txt", "a/top.txt"}) {
    signals_.reset();
    test::writeFile(root_ / file, "x");
    EXPECT_TRUE(signals_.waitFor(1)) << file;
  }
}

TEST_F(FileWatcherServiceTest, DirectoriesMovedInAreReportedAndWatchedUntilMovedOut) {
  test::writeFile(outside_ / "x/y/f.txt", "f");
  test::writeFile(outside_ / "x/g.txt", "g");
  service_.watch(root_.path());
  fs::rename(outside_ / "x", root_ / "x");
  // The move itself, then what was already inside: y, y/f.txt and g.txt.
  EXPECT_TRUE(signals_.waitFor(4));

  signals_.reset();
  touch(root_ / "x/y/new.txt");
  EXPECT_TRUE(signals_.waitFor(1));

  signals_.reset();
  fs::rename(root_ / "x", outside_ / "gone");
  EXPECT_TRUE(signals_.waitFor(1));
  signals_.reset();
  touch(outside_ / "gone/y/later.txt");
  EXPECT_EQ(signals_.settle(), 0);
}

TEST_F(FileWatcherServiceTest, MissingFolderStaysIdleUntilWatchedAgain) {
  const fs::path folder = root_ / "later";
  service_.watch(folder);
  EXPECT_FALSE(service_.isWatching());
  fs::create_directory(folder);
  touch(folder / "a.txt");
  EXPECT_EQ(signals_.settle(), 0);

  service_.watch(folder);
  EXPECT_TRUE(service_.isWatching());
  touch(folder / "b.txt");
  EXPECT_TRUE(signals_.waitFor(1));
}

TEST_F(FileWatcherServiceTest, EachWatchReplacesThePreviousOne) {
  fs::create_directories(root_ / "first");
  fs::create_directories(root_ / "second");
  service_.watch(root_ / "first");
  service_.watch(root_ / "second");
  service_.watch(root_ / "second");
  touch(root_ / "first/ignored.txt");
  touch(root_ / "second/seen.txt");
  EXPECT_EQ(signals_.settle(), 1);

  service_.stop();
  EXPECT_FALSE(service_.isWatching());
  touch(root_ / "second/after_stop.txt");
  EXPECT_EQ(signals_.settle(), 1);
}

TEST_F(FileWatcherServiceTest, ListenersGetLaterSignalsAndDisposeEndsTheStream) {
  service_.watch(root_.path());
  touch(root_ / "one.txt");
  ASSERT_TRUE(signals_.waitFor(1));
  signals_.settle();

  Signals late, cancelled;
  int lateDone = 0, firstDone = 0;
  auto lateSubscription = service_.subscribe(late.listener(), [&] { ++lateDone; });
  auto cancelledSubscription = service_.subscribe(cancelled.listener());
  cancelledSubscription.cancel();
  subscription_ = service_.subscribe(signals_.listener(), [&] { ++firstDone; });  // replaces the first one
  signals_.reset();
  touch(root_ / "two.txt");
  EXPECT_EQ(late.settle(), 1);
  EXPECT_EQ(signals_.settle(), 1);
  EXPECT_EQ(cancelled.settle(), 0);

  service_.dispose();
  EXPECT_EQ(lateDone, 1);
  EXPECT_EQ(firstDone, 1);
  EXPECT_FALSE(service_.isWatching());
  touch(root_ / "three.txt");
  EXPECT_EQ(late.settle(), 1);

  service_.dispose();
  EXPECT_EQ(lateDone, 1) << "the stream ends once";
  int afterDone = 0;
  auto after = service_.subscribe([] {}, [&] { ++afterDone; });
  EXPECT_EQ(afterDone, 1);
  EXPECT_THROW(service_.watch(root_.path()), StateError);
}

}  // namespace
}  // namespace kivo
