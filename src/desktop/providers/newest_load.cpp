#include "newest_load.h"

#include <utility>

namespace kivo {

void NewestLoad::start(Actions& runner, Actions::Work work, QObject* receiver, Actions::Done done) {
  const std::uint64_t number = ++newest_;
  running_ = true;
  runner.run(std::move(work), receiver,
             [this, number, done = std::move(done)](const QString& error, const QVariant& result) {
               if (number != newest_) return;  // a newer load is running; its outcome wins
               running_ = false;
               done(error, result);
             });
}

}  // namespace kivo
