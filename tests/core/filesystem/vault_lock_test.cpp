/*
 * Checks who may hold a project's lock at the same time: one thread against another, a thread
 * against itself, and a forked process against its parent. A hold lasts as long as its VaultLock
 * object, so blocks, reset() and promises fix the moments at which the lock is taken and given up.
 * The timeout test opens a second Vault on the same root, which shows that the lock works between
 * handles too.
 */
#include "core/filesystem/vault_lock.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "core/support/errors.h"
#include "test_support.h"

namespace kivo {
namespace {

using namespace std::chrono_literals;

class VaultLockTest : public test::VaultTest {
 protected:
  // Reopens the test's vault waiting for locks as `policy` says, for the
  // life of the result.
  std::unique_ptr<Vault> waitingAs(LockWaitPolicy policy) {
    VaultOptions options = VaultOptions::at(vaultRoot());
    options.lockWait = std::move(policy);
    return Vault::open(std::move(options));
  }

  // Whether another thread could take the project lock in `mode` right now.
  bool freeForOtherThread(LockMode mode) {
    // The probe needs a thread of its own, because holds nest on the thread that already has the
    // lock. A lock it gets is a temporary that ends inside the lambda, so asking leaves nothing
    // held.
    return std::async(std::launch::async, [this, mode] { return VaultLock::tryProject(vault(), "p", mode).has_value(); }).get();
  }
};

TEST_F(VaultLockTest, ExclusiveExcludesEveryoneSharedOnlyWriters) {
  {
    const VaultLock writer = VaultLock::project(vault(), "p", LockMode::exclusive);
    EXPECT_FALSE(freeForOtherThread(LockMode::shared));
    EXPECT_FALSE(freeForOtherThread(LockMode::exclusive));
  }
  {
    const VaultLock reader = VaultLock::project(vault(), "p", LockMode::shared);
    EXPECT_TRUE(freeForOtherThread(LockMode::shared));
    EXPECT_FALSE(freeForOtherThread(LockMode::exclusive));
  }
  EXPECT_TRUE(freeForOtherThread(LockMode::exclusive));
}

TEST_F(VaultLockTest, ReentrantOnOneThreadUntilTheOutermostHoldEnds) {
  std::optional<VaultLock> outer = VaultLock::project(vault(), "p", LockMode::exclusive);
  EXPECT_TRUE(outer->outermost());
  {
    const VaultLock inner = VaultLock::project(vault(), "p", LockMode::exclusive);
    // Shared access under the thread's own exclusive hold is granted, and ending it does not
    // weaken the outer hold: other threads are still refused even shared access below.
    const VaultLock reading = VaultLock::project(vault(), "p", LockMode::shared);
    EXPECT_FALSE(inner.outermost());
  }
  EXPECT_FALSE(freeForOtherThread(LockMode::shared));  // the inner holds ended nothing
  outer.reset();
  EXPECT_TRUE(freeForOtherThread(LockMode::exclusive));

  const VaultLock shared = VaultLock::project(vault(), "p", LockMode::shared);
  EXPECT_THROW(VaultLock::project(vault(), "p", LockMode::exclusive), std::logic_error);  // no upgrade
}

TEST_F(VaultLockTest, ABlockedWriterWaitsSaysSoAndGivesUpAfterTheTimeout) {
  std::vector<std::string> told;
  std::unique_ptr<Vault> waiting = waitingAs({150ms, [&](const std::string& subject) { told.push_back(subject); }});
  std::promise<void> taken, release;
  std::thread holder([&] {
    const VaultLock lock = VaultLock::project(vault(), "p", LockMode::exclusive);
    taken.set_value();
    release.get_future().wait();
  });
  // Without this wait the main thread could take the lock before the holder does, and nothing
  // would time out.
  taken.get_future().wait();
  try {
    VaultLock::project(*waiting, "p", LockMode::exclusive, "Notes app");
    ADD_FAILURE() << "acquired a held lock";
  } catch (const LockTimeoutError& error) {
    // The message uses the name passed to project(), not the id "p", and the 150 ms wait reads as
    // 0 s.
    EXPECT_EQ(displayText(error),
              "Exception: Another Kivo operation on Notes app is still running (waited 0 s). Try again once it has "
              "finished.");
  }
  // One entry for the whole wait: the callback is not repeated while the waiter keeps trying.
  EXPECT_EQ(told, std::vector<std::string>{"Notes app"});

  // A waiter that is still waiting when the holder finishes goes on.
  std::promise<void> found;
  // A promise can be set only once, so this callback too relies on being called a single time per
  // wait.
  waiting = waitingAs({5s, [&](const std::string&) { found.set_value(); }});
  auto waiter = std::async(std::launch::async, [&] { return VaultLock::project(*waiting, "p", LockMode::exclusive).outermost(); });
  found.get_future().wait();  // the waiter found the lock held
  release.set_value();
  holder.join();
  EXPECT_TRUE(waiter.get());
}

#ifndef _WIN32  // fork() and SIGKILL
TEST_F(VaultLockTest, AKilledHolderReleasesItsLock) {
  VaultLock::vault(vault(), LockMode::shared);  // makes the lock folder before the fork
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  // The child takes the lock after the fork, so the parent has no hold that could nest. It stays
  // in pause() and never returns into the test runner.
  if (child == 0) {
    const VaultLock lock = VaultLock::project(vault(), "p", LockMode::exclusive);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char byte;
  // Blocks until the child has written its byte, which it does only once it has the lock.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_FALSE(VaultLock::tryProject(vault(), "p", LockMode::shared));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Only after waitpid() is the child surely gone; a probe straight after kill() could still find
  // the lock held.
  EXPECT_TRUE(VaultLock::tryProject(vault(), "p", LockMode::exclusive));
  ::close(ready[0]);
  ::close(ready[1]);
}
#endif

}  // namespace
}  // namespace kivo
