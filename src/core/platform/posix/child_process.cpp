/*
 * Runs a program with its input, output and errors on pipes and turns its end into a ChildOutcome.
 * runChild() prepares the path and the argument arrays before the fork, so that the child has
 * nothing left to allocate. A fourth pipe reports whether execve failed. After that one poll loop
 * feeds the input, hands output lines to the callback, keeps the tail of the error text and passes
 * a cancellation on as signals, until the pipes are closed and the child is reaped.
 */
#include "core/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace kivo {
namespace {

constexpr std::size_t kErrorTextLimit = 64 * 1024;
constexpr auto kSignalGrace = std::chrono::seconds(2);

// Reads errno, so it must directly follow the call that failed.
[[noreturn]] void throwErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Closes a descriptor once, when its owner goes.
class Descriptor {
 public:
  Descriptor() = default;
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void adopt(int fd) {
    reset();
    fd_ = fd;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

void makePipe(Descriptor& read, Descriptor& write) {
  int fds[2];
  // With close-on-exec on both ends, the program keeps only the copies that dup2 makes, and a
  // stray write end cannot hold back an end of file.
  if (::pipe2(fds, O_CLOEXEC) != 0) throwErrno("pipe2");
  read.adopt(fds[0]);
  write.adopt(fds[1]);
}

// Blocks SIGPIPE on this thread while it lives, so that writing to a child
// that is gone fails with EPIPE instead of ending this process; a SIGPIPE
// raised meanwhile is taken back before the mask is restored.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE already pending before the block is not ours, so the destructor leaves it in
    // place.
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~SigpipeBlock() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      // The zero timeout takes the pending signal without waiting.
      const timespec now{0, 0};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool wasPending_ = false;
};

std::string environmentValue(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& entry : environment) {
    // The length test keeps the index in range, and the '=' test stops "PATHEXT=..." from matching
    // "PATH".
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=') {
      return entry.substr(name.size() + 1);
    }
  }
  return {};
}

// argv[0] as execve needs it: a name with a slash as it is, else the first
// executable file of that name on the child's PATH.
std::string resolveProgram(const std::string& program, const std::vector<std::string>& environment) {
  if (program.find('/') != std::string::npos) return program;
  const std::string path = environmentValue(environment, "PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    // An empty entry means the current directory. For ":/bin" the first round has start 0 and end
    // 0 and tries "."; the second has start 1 and end 5 and tries "/bin"; start 6 then ends the
    // loop.
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string dir = end > start ? path.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  throw ProgramMissingError(program, "not found on PATH");
}

// The result points into `texts`, which must outlive it unchanged; the closing null is the end
// mark execve requires.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
  std::vector<char*> result;
  result.reserve(texts.size() + 1);
  for (const std::string& text : texts) result.push_back(const_cast<char*>(text.c_str()));
  result.push_back(nullptr);
  return result;
}

// The child's side between fork and execve: async-signal-safe calls only.
[[noreturn]] void becomeChild(pid_t parent, const char* program, char* const* argv, char* const* envp, int input,
                              int output, int error, int execError) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGINT);
  // A parent that died before the prctl call would never trigger the death signal, so the changed
  // parent id is checked afterwards.
  if (::getppid() != parent) ::_exit(127);
  sigset_t none;
  // The signal mask survives execve, and the fork happens while SigpipeBlock has SIGPIPE blocked.
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  // Ignored signals stay ignored across execve, so these are put back to their defaults.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(signal, &defaults, nullptr);
  if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(error, STDERR_FILENO) < 0) {
    ::_exit(127);
  }
  ::execve(program, argv, envp);
  const int reason = errno;
  [[maybe_unused]] const ssize_t written = ::write(execError, &reason, sizeof reason);
  ::_exit(127);
}

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // The shell's convention: a child ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

ChildOutcome runChild(const ChildCommand& command, const std::function<void(const std::string&)>& onLine,
                      const WorkControl& control) {
  if (command.argv.empty()) throw std::invalid_argument("runChild: no program");
  const std::string program = resolveProgram(command.argv.front(), command.environment);
  std::vector<char*> argv = pointers(command.argv);
  std::vector<char*> envp = pointers(command.environment);

  Descriptor inputParent, inputChild, outRead, outWrite, errRead, errWrite, execRead, execWrite;
  // A pipe, not a socket: the child may open it again as /dev/stdin.
  makePipe(inputChild, inputParent);
  // A blocking write of a large input could stall here while the child stalls on output nobody
  // drains; non-blocking, a full pipe gives EAGAIN instead.
  if (::fcntl(inputParent.get(), F_SETFL, O_NONBLOCK) != 0) throwErrno("fcntl");
  const SigpipeBlock sigpipe;
  makePipe(outRead, outWrite);
  makePipe(errRead, errWrite);
  makePipe(execRead, execWrite);

  // Taken before the fork so that the child can compare it with getppid().
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throwErrno("fork");
  if (pid == 0) {
    becomeChild(parent, program.c_str(), argv.data(), envp.data(), inputChild.get(), outWrite.get(), errWrite.get(),
                execWrite.get());
  }
  // The parent drops its copies of the child's ends; otherwise the read below and the output pipes
  // would never reach their end.
  inputChild.reset();
  outWrite.reset();
  errWrite.reset();
  execWrite.reset();
  int reason = 0;
  ssize_t got;
  do {
    // Waits until execve has succeeded, which closes the last write end and gives 0, or has
    // failed, which delivers a whole errno value. A failed dup2 also gives 0 and shows up later as
    // exit code 127.
    got = ::read(execRead.get(), &reason, sizeof reason);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof reason)) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    throw ProgramMissingError(command.argv.front(), std::strerror(reason));
  }

  const std::string input = command.input.value_or("");
  std::size_t inputSent = 0;
  // Closing at once lets a child that reads its input see the end immediately.
  if (input.empty()) inputParent.reset();
  std::string pendingLine;
  ChildOutcome outcome;
  bool cancelled = false;
  int signalsSent = 0;
  std::chrono::steady_clock::time_point lastSignal;
  int status = 0;
  bool ended = false;

  while (!ended) {
    if (!cancelled && control.cancelled()) cancelled = true;
    if (cancelled) {
      const auto now = std::chrono::steady_clock::now();
      // SIGINT goes out at once, SIGTERM no sooner than two seconds later, SIGKILL after two more;
      // the count also keeps the index within kSignals.
      if (signalsSent < 3 && (signalsSent == 0 || now - lastSignal >= kSignalGrace)) {
        static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGKILL};
        ::kill(-pid, kSignals[signalsSent++]);
        lastSignal = now;
      }
    }
    pollfd fds[3];
    nfds_t count = 0;
    if (outRead.get() >= 0) fds[count++] = {outRead.get(), POLLIN, 0};
    if (errRead.get() >= 0) fds[count++] = {errRead.get(), POLLIN, 0};
    if (inputParent.get() >= 0) fds[count++] = {inputParent.get(), POLLOUT, 0};
    if (count == 0) {
      // Both outputs closed: the child is ending (or left a descendant
      // holding nothing of ours); wait for it in short steps.
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        ended = true;
      } else {
        ::poll(nullptr, 0, 50);
      }
      continue;
    }
    // The 100 ms limit lets cancellation be noticed while the child is silent. After EINTR every
    // revents is still 0, so the loop below skips them all.
    if (::poll(fds, count, 100) < 0 && errno != EINTR) throwErrno("poll");
    for (nfds_t i = 0; i < count; ++i) {
      // Any event counts, not just the requested one: a hang-up must reach read() to be seen as
      // the end.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inputParent.get()) {
        const ssize_t sent = ::write(inputParent.get(), input.data() + inputSent, input.size() - inputSent);
        if (sent > 0) inputSent += static_cast<std::size_t>(sent);
        // Closes the input when all is sent or the child no longer reads (EPIPE); a partial write
        // continues from inputSent next round.
        if ((sent < 0 && errno != EAGAIN && errno != EINTR) || inputSent == input.size()) inputParent.reset();
        continue;
      }
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      const bool isOut = fds[i].fd == outRead.get();
      if (n <= 0) {
        if (isOut) {
          // Output that ends without a newline still delivers its last line.
          if (!pendingLine.empty()) onLine(pendingLine);
          pendingLine.clear();
          outRead.reset();
        } else {
          errRead.reset();
        }
        continue;
      }
      if (isOut) {
        pendingLine.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        // A read may end in mid-line: "ab\ncd" reports "ab" and keeps "cd" for the next read to
        // complete.
        for (std::size_t end; (end = pendingLine.find('\n', start)) != std::string::npos; start = end + 1) {
          onLine(pendingLine.substr(start, end - start));
        }
        pendingLine.erase(0, start);
      } else {
        outcome.errorText.append(buffer, static_cast<std::size_t>(n));
        if (outcome.errorText.size() > kErrorTextLimit) {
          // Drops the oldest bytes, since the end of the error text is what is kept.
          outcome.errorText.erase(0, outcome.errorText.size() - kErrorTextLimit);
        }
      }
    }
  }
  outcome.exitCode = exitCodeOf(status);
  // Thrown only after the child is reaped, and even if it exited with 0 after the cancellation.
  if (cancelled) throw OperationCancelled();
  return outcome;
}

}  // namespace kivo
