#include "domain/workflows/sequence_diff.h"

#include <chrono>
#include <random>

#include <gtest/gtest.h>

namespace kivo {
namespace {

using Sequence = std::vector<std::uint32_t>;

// Length of a longest common subsequence, by the textbook table.
std::size_t lcsLength(const Sequence& a, const Sequence& b) {
  std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      table[i][j] = a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
    }
  }
  return table[0][0];
}

// The elements left unmarked on each side, in order: they must be the same.
std::pair<Sequence, Sequence> kept(const Sequence& a, const Sequence& b, const SequenceChanges& changes) {
  Sequence left, right;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!changes.removed[i]) left.push_back(a[i]);
  }
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (!changes.added[j]) right.push_back(b[j]);
  }
  return {left, right};
}

TEST(SequenceDiffTest, KeepsALongestCommonSubsequence) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t alphabet = 1 + random() % 6;
    Sequence a(random() % 30), b(random() % 30);
    for (auto& x : a) x = static_cast<std::uint32_t>(random() % alphabet);
    for (auto& x : b) x = static_cast<std::uint32_t>(random() % alphabet);
    const SequenceChanges changes = diffSequences(a, b);
    ASSERT_EQ(changes.removed.size(), a.size());
    ASSERT_EQ(changes.added.size(), b.size());
    const auto [left, right] = kept(a, b, changes);
    ASSERT_EQ(left, right) << "round " << round;
    ASSERT_EQ(left.size(), lcsLength(a, b)) << "round " << round;
  }
}

TEST(SequenceDiffTest, StaysValidAndQuickBeyondTheCostBound) {
  // Two long sequences over two symbols differ everywhere a little: the exact
  // search would take long; the bounded one still gives a valid script.
  std::mt19937 random(7);
  Sequence a(12000), b(12000);
  for (auto& x : a) x = random() % 2;
  for (auto& x : b) x = random() % 2;
  const auto started = std::chrono::steady_clock::now();
  const SequenceChanges changes = diffSequences(a, b);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  const auto [left, right] = kept(a, b, changes);
  EXPECT_EQ(left, right);
  EXPECT_GT(left.size(), a.size() / 2);  // far from "everything changed"
}

}  // namespace
}  // namespace kivo
