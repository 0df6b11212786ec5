#pragma once

#include <chrono>
#include <condition_variable>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/support/work_progress.h"
#include "domain/workflows/confirmation.h"

namespace kivo::cli {

// Whether each of the process's standard streams is a terminal, and whether
// a terminal may be sent escape codes (colours, erasing a line).
struct TerminalKinds {
  bool input = false;
  bool output = false;
  bool error = false;
  bool escapeCodes = true;
};

// The kinds of this process's standard streams; escape codes are off when
// NO_COLOR is set and not empty, or TERM is "dumb".
TerminalKinds processTerminalKinds();

// The process's standard streams and whether a person sits at them.
class Terminal {
 public:
  Terminal(std::ostream& out, std::ostream& err, std::istream& in, TerminalKinds kinds)
      : out_(out), err_(err), in_(in), kinds_(kinds) {}

  // The same streams for a command run with --quiet (or not).
  Terminal quieted(bool quiet) const {
    Terminal copy(*this);
    copy.quiet_ = quiet;
    return copy;
  }

  std::ostream& out() const { return out_; }
  std::ostream& err() const { return err_; }
  // The output stream for informational lines (a writing command's
  // confirmation, "No changes against v1.0.0."), which --quiet drops.
  std::ostream& info() const;
  bool outputIsTerminal() const { return kinds_.output; }
  bool errorIsTerminal() const { return kinds_.error; }
  // Whether the output may be coloured: a terminal that takes escape codes.
  bool colours() const { return kinds_.output && kinds_.escapeCodes; }
  // Whether a progress line is drawn (and redrawn) on the error stream: a
  // terminal that takes escape codes, and no --quiet.
  bool drawsProgress() const { return kinds_.error && kinds_.escapeCodes && !quiet_; }
  // Writes `line` on the error stream for the person at the terminal: not
  // when the error stream is not a terminal or with --quiet. A progress line
  // drawn meanwhile is erased first.
  void noteOnTerminal(const std::string& line) const;

  // True when `assumeYes`, or when the person at the terminal answers "y" or
  // "yes" to the question (asked on the error stream). Fails with UsageError
  // when it would have to ask but the input is not a terminal.
  bool confirm(const Confirmation& question, bool assumeYes) const;

  // Asks `question` on the error stream and returns the person's answer:
  // true for "y"/"yes", false for "n"/"no", `byDefault` for an empty line or
  // the end of the input. Fails with UsageError "<whenNotAsked>" when the
  // input is not a terminal.
  bool choose(const std::string& question, bool byDefault, const std::string& whenNotAsked) const;

 private:
  std::ostream& out_;
  std::ostream& err_;
  std::istream& in_;
  TerminalKinds kinds_;
  bool quiet_ = false;
};

// One line on the error stream while a long operation runs, drawn only when
// the terminal drawsProgress(): a spinner and the current phase ("Copying
// files"), and once the engine reports progress through control(), the files
// and bytes done of the total and, when it is stable, the time left. The
// line is erased when the object goes. control() also carries the stop
// signals' flag (see stop_signals.h), so the operation it is handed stops
// on SIGINT, SIGTERM and SIGHUP. Not copyable.
class Progress {
 public:
  Progress(const Terminal& terminal, std::string_view phase);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void phase(std::string_view text);
  // What to hand to the engine; valid while this object lives.
  const WorkControl& control() const { return control_; }

 private:
  void draw(std::size_t frame);
  void update(const WorkProgress& progress);

  const Terminal& terminal_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string phase_;
  std::optional<WorkProgress> latest_;
  std::chrono::steady_clock::time_point phaseStarted_;
  WorkControl control_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace kivo::cli
