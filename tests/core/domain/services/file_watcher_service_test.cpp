/*
 * Runs a FileWatcherService against real temporary folders and counts the signals that reach a
 * subscribed listener. The fixture subscribes before a test begins, so a test calls watch, changes
 * the disk and compares the count. Resetting the counter separates one step from the next; where a
 * test skips the reset, the expected number still includes earlier signals. Replacing a watch,
 * running out of watches and the end of the stream at dispose are covered as well.
 */
#include "domain/services/file_watcher_service.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "test_support.h"
#include "watch_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

using test::Signals;
using test::touch;

class FileWatcherServiceTest : public ::testing::Test {
 protected:
  test::TempDir root_, outside_;
  Signals signals_;
  FileWatcherService service_;
  // Declared last because its initializer uses service_ and signals_. Members are destroyed in
  // reverse order, so the subscription goes before the service and the counter it was made from.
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
  // The tree has left root_, so the watches it had there must not follow it to its new place.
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
  // Watching the same folder again must not double its signals: one touch still counts as 1.
  service_.watch(root_ / "second");
  touch(root_ / "first/ignored.txt");
  touch(root_ / "second/seen.txt");
  EXPECT_EQ(signals_.settle(), 1);

  service_.stop();
  EXPECT_FALSE(service_.isWatching());
  touch(root_ / "second/after_stop.txt");
  // No reset came before, so the 1 is still seen.txt and after_stop.txt added nothing.
  EXPECT_EQ(signals_.settle(), 1);
}

#ifndef _WIN32  // one watch covers the whole tree on Windows, so there is no watch limit to reach
TEST_F(FileWatcherServiceTest, LimitationIsKeptFromTheRefusalUntilTheNextWatchOrStop) {
  // The root takes one watch and a the other, so b is the directory that gets refused.
  const test::WatchLimit limit(2);
  service_.watch(root_.path());
  EXPECT_EQ(service_.limitation(), "");

  // The second new directory is one watch too many: its creation, then the
  // limitation, each signal.
  fs::create_directory(root_ / "a");
  fs::create_directory(root_ / "b");
  ASSERT_TRUE(signals_.waitFor(3));
  EXPECT_EQ(service_.limitation(), test::kWatchesReason);

  // Three directories for two watches: limited from the start, watching the rest.
  service_.watch(root_.path());
  EXPECT_EQ(service_.limitation(), test::kWatchesReason);
  EXPECT_TRUE(service_.isWatching());
  signals_.reset();
  touch(root_ / "top.txt");
  EXPECT_TRUE(signals_.waitFor(1));

  service_.stop();
  EXPECT_EQ(service_.limitation(), "");
}
#endif

TEST_F(FileWatcherServiceTest, ListenersGetLaterSignalsAndDisposeEndsTheStream) {
  service_.watch(root_.path());
  touch(root_ / "one.txt");
  ASSERT_TRUE(signals_.waitFor(1));
  // Lets stragglers from one.txt arrive now; one that came after the new subscriptions would spoil
  // the exact counts below.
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
  // Had the replaced subscription stayed active beside the new one, this listener would have
  // counted 2.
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
  // On an ended stream the done callback has already run by the time subscribe returns.
  auto after = service_.subscribe([] {}, [&] { ++afterDone; });
  EXPECT_EQ(afterDone, 1);
  EXPECT_THROW(service_.watch(root_.path()), StateError);
}

}  // namespace
}  // namespace kivo
