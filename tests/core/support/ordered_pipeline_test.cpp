#include "core/support/ordered_pipeline.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace kivo {
namespace {

struct Item {
  int number = 0;
  int result = 0;
};

// Work that takes longer for earlier items, so that later ones finish first.
void slowSquare(Item& item) {
  std::this_thread::sleep_for(std::chrono::microseconds(((item.number * 7919) % 13) * 50));
  item.result = item.number * item.number;
}

TEST(OrderedPipelineTest, DeliversInAddOrderWhateverOrderTheWorkFinishesIn) {
  ThreadPool pool(4);
  std::vector<int> delivered;
  std::set<std::thread::id> deliveringThreads;
  OrderedPipeline<Item> pipeline(
      pool, slowSquare,
      [&](Item& item) {
        delivered.push_back(item.result);
        deliveringThreads.insert(std::this_thread::get_id());
      },
      8);  // a small window: add() must wait and deliver as it goes
  pipeline.run([&] {
    for (int i = 0; i < 200; ++i) pipeline.add(Item{i, -i}, i % 3 != 0);  // every third needs no work
  });
  ASSERT_EQ(delivered.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(delivered[i], i % 3 != 0 ? i * i : -i) << i;
  EXPECT_EQ(deliveringThreads, std::set<std::thread::id>{std::this_thread::get_id()});
}

// Items added while every worker is busy go to the pool together; their work
// still spreads over every worker, or a few large items would run one by one.
TEST(OrderedPipelineTest, ItemsGatheredWhileWorkersAreBusySpreadOverEveryWorker) {
  ThreadPool pool(2);
  std::mutex mutex;
  std::vector<std::thread::id> workedOn(12);
  OrderedPipeline<Item> pipeline(
      pool,
      [&](Item& item) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard lock(mutex);
        workedOn[item.number] = std::this_thread::get_id();
      },
      [](Item&) {});
  // The first four go one by one and keep both workers busy; the rest gather.
  pipeline.run([&] {
    for (int i = 0; i < 12; ++i) pipeline.add(Item{i}, true);
  });
  const std::set<std::thread::id> gatheredOn(workedOn.begin() + 4, workedOn.end());
  EXPECT_EQ(gatheredOn.size(), 2u);
}

// Whatever fails, the caller sees the failure a one-by-one run would have hit first.
TEST(OrderedPipelineTest, TheEarliestFailureInAddOrderWins) {
  struct Case {
    const char* label;
    std::set<int> workFails;           // items whose work throws "work <n>"
    std::optional<int> deliverFails;   // item whose delivery throws "deliver <n>"
    std::optional<int> produceFailsAt;  // produce throws "produce" before adding this item
    std::string expected;
  };
  const Case cases[] = {
      {"two failing items", {40, 7}, std::nullopt, std::nullopt, "work 7"},
      {"a delivery before a failing item", {30}, 12, std::nullopt, "deliver 12"},
      {"a failing item before a delivery", {5}, 12, std::nullopt, "work 5"},
      {"an item added before production fails", {20}, std::nullopt, 60, "work 20"},
      {"production fails before the failing item", {70}, std::nullopt, 60, "produce"},
      {"production fails alone", {}, std::nullopt, 60, "produce"},
  };
  for (const Case& c : cases) {
    ThreadPool pool(3);
    std::vector<int> delivered;
    OrderedPipeline<Item> pipeline(
        pool,
        [&](Item& item) {
          slowSquare(item);
          if (c.workFails.contains(item.number)) throw std::runtime_error("work " + std::to_string(item.number));
        },
        [&](Item& item) {
          if (item.number == c.deliverFails) throw std::runtime_error("deliver " + std::to_string(item.number));
          delivered.push_back(item.number);
        },
        16);
    try {
      pipeline.run([&] {
        for (int i = 0; i < 100; ++i) {
          if (i == c.produceFailsAt) throw std::runtime_error("produce");
          pipeline.add(Item{i, 0}, true);
        }
      });
      ADD_FAILURE() << c.label << ": no error";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.expected) << c.label;
    }
    // Exactly the items before the failing one were delivered, in order.
    for (std::size_t i = 0; i < delivered.size(); ++i) EXPECT_EQ(delivered[i], static_cast<int>(i)) << c.label;
    const int failedAt = c.expected == "produce" ? *c.produceFailsAt : std::stoi(c.expected.substr(c.expected.find(' ')));
    EXPECT_EQ(delivered.size(), static_cast<std::size_t>(failedAt)) << c.label;
  }
}

TEST(OrderedPipelineTest, DestroyingAPipelineWaitsForItsRunningWork) {
  ThreadPool pool(2);
  std::atomic<int> running = 0;
  {
    OrderedPipeline<Item> pipeline(
        pool,
        [&](Item&) {
          ++running;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          --running;
        },
        [](Item&) {}, 64);
    for (int i = 0; i < 4; ++i) pipeline.add(Item{i, 0}, true);
  }  // never run(): the work of queued items is skipped, running work is awaited
  EXPECT_EQ(running, 0) << "work still runs after the pipeline is gone";
}

}  // namespace
}  // namespace kivo
