#pragma once

#include <condition_variable>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "domain/workflows/confirmation.h"

namespace kivo::cli {

// The process's standard streams and whether a person sits at them.
class Terminal {
 public:
  Terminal(std::ostream& out, std::ostream& err, std::istream& in, bool inputIsTerminal, bool errorIsTerminal)
      : out_(out), err_(err), in_(in), inputIsTerminal_(inputIsTerminal), errorIsTerminal_(errorIsTerminal) {}

  std::ostream& out() const { return out_; }
  std::ostream& err() const { return err_; }
  bool errorIsTerminal() const { return errorIsTerminal_; }

  // True when `assumeYes`, or when the person at the terminal answers "y" or
  // "yes" to the question (asked on the error stream). Fails with UsageError
  // when it would have to ask but the input is not a terminal.
  bool confirm(const Confirmation& question, bool assumeYes) const;

 private:
  std::ostream& out_;
  std::ostream& err_;
  std::istream& in_;
  bool inputIsTerminal_;
  bool errorIsTerminal_;
};

// A spinner with the current phase ("Copying files") on the error stream while
// a long operation runs, drawn only when the error stream is a terminal. The
// line is erased when the object goes. Not copyable.
class Progress {
 public:
  Progress(const Terminal& terminal, std::string_view phase);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void phase(std::string_view text);

 private:
  void draw(std::size_t frame);

  const Terminal& terminal_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string phase_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace kivo::cli
