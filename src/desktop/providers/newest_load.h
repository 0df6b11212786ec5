#pragma once

#include <cstdint>

#include "desktop/app/actions.h"

namespace kivo {

// "The newest load wins" for one owner that may start a load before the
// previous one has ended (a cell reloading, a list switched to another
// choice): every load gets the next number, and only the outcome of the
// newest load started is delivered, so a slow earlier load can never
// overwrite a newer result. Outcomes of superseded loads are dropped.
//
// Kept as a member of its receiver; interface thread only.
class NewestLoad {
 public:
  // Runs `work` through `runner` as the newest load. `done` is called on the
  // interface thread when this load is still the newest by then (and
  // `receiver` still exists), after running() has become false.
  void start(Actions& runner, Actions::Work work, QObject* receiver, Actions::Done done);

  // The newest load started has not delivered its outcome yet.
  bool running() const { return running_; }

 private:
  std::uint64_t newest_ = 0;  // number of the newest load started
  bool running_ = false;
};

}  // namespace kivo
