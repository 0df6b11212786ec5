/*
 * Checks the progress meter, which reports through a WorkControl's callback and obeys its
 * cancellation flag, and the estimate of the time left. The estimate takes the elapsed time as an
 * argument, so its cases need no waiting.
 */
#include "core/support/work_progress.h"

#include <gtest/gtest.h>

#include "core/support/errors.h"

namespace kivo {
namespace {

using namespace std::chrono_literals;

TEST(WorkProgressTest, MeterReportsStartEndAndStopsWhenCancelled) {
  std::vector<WorkProgress> reports;
  CancellationFlag flag;
  const WorkControl control{[&](const WorkProgress& p) { reports.push_back(p); }, flag};
  ProgressMeter meter(control, "Copying files", 3, 300);
  meter.advance(1, 100);
  meter.advance(5, 900);  // never beyond the totals
  meter.finish();
  // Only the first and the last report are fixed; how many come between is left open.
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.front(), (WorkProgress{"Copying files", 0, 3, 0, 300}));
  EXPECT_EQ(reports.back(), (WorkProgress{"Copying files", 3, 3, 300, 300}));

  // Cancelling the local flag reaches the meter through the flag stored in control.
  flag.cancel();
  EXPECT_THROW(meter.advance(1, 1), OperationCancelled);
  ProgressMeter uncancellable(control, "Restoring files", 1, 1, false);
  EXPECT_NO_THROW(uncancellable.advance(1, 1));
  EXPECT_THROW(ProgressMeter(control, "Another", 1, 1), OperationCancelled);
}

TEST(WorkProgressTest, TimeLeftOnlyOnceStable) {
  struct Case {
    const char* label;
    WorkProgress progress;
    std::chrono::milliseconds elapsed;
    std::optional<std::chrono::seconds> left;
  };
  // By bytes, 250 of 1000 in 10 s leaves 750, so 30 s, although 90 of 100 files are done. Files
  // count only when there are no bytes: 50 of 100 in 4 s leaves 4 s.
  const Case cases[] = {
      {"too early", {"", 10, 100, 500, 1000}, 500ms, std::nullopt},
      {"too little done", {"", 1, 100, 10, 1000}, 5000ms, std::nullopt},
      {"by bytes", {"", 90, 100, 250, 1000}, 10000ms, 30s},
      {"by files without bytes", {"", 50, 100, 0, 0}, 4000ms, 4s},
      {"nothing to do", {"", 0, 0, 0, 0}, 4000ms, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(estimateTimeLeft(c.progress, c.elapsed), c.left);
  }
}

}  // namespace
}  // namespace kivo
