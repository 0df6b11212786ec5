#include "core/support/child_process.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "core/platform/win32/command_line.h"
#include "core/platform/win32/win32_text.h"

namespace kivo {
namespace {

constexpr std::size_t kErrorTextLimit = 64 * 1024;
constexpr auto kInterruptGrace = std::chrono::seconds(4);

[[noreturn]] void throwLastError(const char* what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// Closes a handle once, when its owner goes.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  HANDLE* out() {
    reset();
    return &handle_;
  }
  HANDLE release() { return std::exchange(handle_, nullptr); }
  void reset() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// A pipe whose `childEnd` the child inherits and whose other end stays here.
void makePipe(Handle& read, Handle& write, bool childReads) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(read.out(), write.out(), &inheritable, 0)) throwLastError("CreatePipe");
  if (!SetHandleInformation(childReads ? write.get() : read.get(), HANDLE_FLAG_INHERIT, 0)) {
    throwLastError("SetHandleInformation");
  }
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::towlower(x) == std::towlower(y); });
}

// Names are case-insensitive on Windows ("Path" and "PATH" are one variable).
std::string environmentValue(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& entry : environment) {
    if (entry.size() > name.size() && entry[name.size()] == '=' && equalNoCase(entry.substr(0, name.size()), name)) {
      return entry.substr(name.size() + 1);
    }
  }
  return {};
}

bool isExecutableFile(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

// argv[0] as CreateProcessW needs it: a name with a folder as it is, else
// the first "<name>.exe" or "<name>.com" (or the name itself when it has
// such an ending) on the child's PATH. Batch files are not run: cmd.exe
// reads their arguments by rules of its own.
std::filesystem::path resolveProgram(const std::string& program, const std::vector<std::string>& environment) {
  const std::filesystem::path name(wideText(program));
  if (program.find_first_of("/\\:") != std::string::npos) return name;
  std::vector<std::filesystem::path> candidates;
  const std::wstring ending = name.extension().wstring();
  if (equalNoCase(utf8Text(ending), ".exe") || equalNoCase(utf8Text(ending), ".com")) candidates.push_back(name);
  candidates.push_back(std::filesystem::path(name) += L".exe");
  candidates.push_back(std::filesystem::path(name) += L".com");
  const std::wstring path = wideText(environmentValue(environment, "PATH"));
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(L';', start), path.size());
    const std::wstring dir = path.substr(start, end - start);
    if (!dir.empty()) {
      for (const std::filesystem::path& candidate : candidates) {
        const std::filesystem::path file = std::filesystem::path(dir) / candidate;
        if (isExecutableFile(file)) return file;
      }
    }
    start = end + 1;
  }
  throw ProgramMissingError(program, "not found on PATH");
}

// "NAME=value\0…\0\0", sorted by name without regard to case as Windows
// keeps its own.
std::wstring environmentBlock(const std::vector<std::string>& environment) {
  std::vector<std::wstring> entries;
  for (const std::string& entry : environment) entries.push_back(wideText(entry));
  std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
    return _wcsicmp(a.substr(0, a.find(L'=')).c_str(), b.substr(0, b.find(L'=')).c_str()) < 0;
  });
  std::wstring block;
  for (const std::wstring& entry : entries) {
    block += entry;
    block += L'\0';
  }
  if (block.empty()) block += L'\0';
  block += L'\0';
  return block;
}

// Takes what a pipe holds without waiting; false once its writer closed it.
bool drain(HANDLE pipe, std::string& into) {
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
    if (available == 0) return true;
    char buffer[65536];
    DWORD got = 0;
    if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr)) return false;
    into.append(buffer, got);
  }
}

}  // namespace

ChildOutcome runChild(const ChildCommand& command, const std::function<void(const std::string&)>& onLine,
                      const WorkControl& control) {
  if (command.argv.empty()) throw std::invalid_argument("runChild: no program");
  const std::filesystem::path program = resolveProgram(command.argv.front(), command.environment);
  std::wstring line = quotedCommandLine(command.argv);
  const std::wstring environment = environmentBlock(command.environment);

  Handle inputRead, inputWrite, outRead, outWrite, errRead, errWrite;
  makePipe(inputRead, inputWrite, true);
  makePipe(outRead, outWrite, false);
  makePipe(errRead, errWrite, false);

  // The child inherits its three pipe ends only (a list, not every
  // inheritable handle), so that two children started at once never hold
  // each other's pipes open.
  HANDLE inherited[] = {inputRead.get(), outWrite.get(), errWrite.get()};
  SIZE_T attributeSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
  std::vector<char> attributeBuffer(attributeSize);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &attributeSize)) {
    throwLastError("InitializeProcThreadAttributeList");
  }
  const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                sizeof inherited, nullptr, nullptr);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = inputRead.get();
  startup.StartupInfo.hStdOutput = outWrite.get();
  startup.StartupInfo.hStdError = errWrite.get();
  if (listed) startup.lpAttributeList = attributes;

  // A job of its own: the child and whatever it starts end together when
  // cancelled, and when this process ends, however it ends.
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (job.get() == nullptr) throwLastError("CreateJobObjectW");
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

  // A process group of its own: a Ctrl-C at the console reaches only this
  // process, which decides; a cancel sends the group Ctrl-Break.
  const DWORD flags = CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP | CREATE_SUSPENDED |
                      (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                                      const_cast<wchar_t*>(environment.c_str()), nullptr, &startup.StartupInfo,
                                      &process);
  const DWORD startError = GetLastError();
  DeleteProcThreadAttributeList(attributes);
  if (!started) {
    throw ProgramMissingError(command.argv.front(),
                              std::system_category().message(static_cast<int>(startError)));
  }
  const Handle processHandle(process.hProcess);
  const Handle thread(process.hThread);
  AssignProcessToJobObject(job.get(), process.hProcess);
  ResumeThread(process.hThread);
  inputRead.reset();
  outWrite.reset();
  errWrite.reset();

  // Standard input is written by a thread of its own, which closes it
  // after the last byte: a write to a full pipe waits, and the outputs must
  // be read meanwhile. A write fails once the child is gone.
  const std::string input = command.input.value_or("");
  std::thread writer([&input, pipe = inputWrite.release()] {
    const Handle owned(pipe);
    std::size_t sent = 0;
    while (sent < input.size()) {
      DWORD wrote = 0;
      const DWORD part = static_cast<DWORD>(std::min<std::size_t>(input.size() - sent, 1 << 20));
      if (!WriteFile(pipe, input.data() + sent, part, &wrote, nullptr)) break;
      sent += wrote;
    }
  });
  // Should reading the outputs fail (a callback that throws), the child is
  // ended, so that the writer's last write fails and it can be joined.
  struct WriterJoin {
    std::thread& writer;
    HANDLE job;
    ~WriterJoin() {
      if (!writer.joinable()) return;
      TerminateJobObject(job, 1);
      writer.join();
    }
  } joinWriter{writer, job.get()};

  std::string pendingLine;
  ChildOutcome outcome;
  bool cancelled = false;
  bool interrupted = false;
  bool terminated = false;
  std::chrono::steady_clock::time_point interruptedAt;
  bool outOpen = true;
  bool errOpen = true;
  for (;;) {
    if (!cancelled && control.cancelled()) cancelled = true;
    if (cancelled && !terminated) {
      const auto now = std::chrono::steady_clock::now();
      if (!interrupted) {
        // Without a shared console there is no Ctrl-Break to send: the
        // grace then ends at once.
        if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId)) interruptedAt = now - kInterruptGrace;
        else interruptedAt = now;
        interrupted = true;
      }
      if (now - interruptedAt >= kInterruptGrace) {
        TerminateJobObject(job.get(), 1);
        terminated = true;
      }
    }
    if (outOpen) {
      outOpen = drain(outRead.get(), pendingLine);
      std::size_t start = 0;
      for (std::size_t end; (end = pendingLine.find('\n', start)) != std::string::npos; start = end + 1) {
        std::size_t length = end - start;
        if (length > 0 && pendingLine[end - 1] == '\r') --length;  // a console program's line end
        onLine(pendingLine.substr(start, length));
      }
      pendingLine.erase(0, start);
      if (!outOpen && !pendingLine.empty()) onLine(std::exchange(pendingLine, {}));
    }
    if (errOpen) {
      errOpen = drain(errRead.get(), outcome.errorText);
      if (outcome.errorText.size() > kErrorTextLimit) {
        outcome.errorText.erase(0, outcome.errorText.size() - kErrorTextLimit);
      }
    }
    const bool ended = WaitForSingleObject(process.hProcess, (outOpen || errOpen) ? 10 : 50) == WAIT_OBJECT_0;
    if (ended && !outOpen && !errOpen) break;
  }
  writer.join();
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  outcome.exitCode = static_cast<int>(exitCode);
  if (cancelled) throw OperationCancelled();
  return outcome;
}

}  // namespace kivo
