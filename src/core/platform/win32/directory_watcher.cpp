// Windows back end of DirectoryWatcher: one ReadDirectoryChangesW over the
// whole subtree of the root, on a handle opened for overlapped reads, read by
// a thread that waits for the next batch of changes or the stop event.
//
// One watch covers every directory, however deep and however many, so the
// system's limits that the inotify back end reports do not arise here; a
// directory created or moved in is watched at once, and what it already held
// is reported by walking it. The root's handle lets others read, write,
// rename and delete below it, but it does keep the root's drive from being
// ejected while the watch lasts.
#include <windows.h>

#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/filesystem/directory_watcher.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                          FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION |
                          FILE_NOTIFY_CHANGE_SECURITY;
// Within the 64 KiB a network share's notifications are limited to.
constexpr DWORD kBufferSize = 64 * 1024;

bool isLimit(DWORD error) {
  return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY || error == ERROR_TOO_MANY_OPEN_FILES ||
         error == ERROR_NO_SYSTEM_RESOURCES;
}

class Win32Watcher final : public DirectoryWatcher {
 public:
  Win32Watcher(const fs::path& root, std::function<void()> onEvent, std::function<void(const std::string&)> onLimited)
      : root_(root), onEvent_(std::move(onEvent)), onLimited_(std::move(onLimited)), buffer_(kBufferSize / sizeof(DWORD)) {
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    changed_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stop_ == nullptr || changed_ == nullptr) {
      refuseStart(GetLastError());
      return;
    }
    directory_ = CreateFileW(root_.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (directory_ == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (isLimit(error)) limit("the limit on open files was reached");
      return;  // a root gone already leaves nothing to watch
    }
    if (!request()) {
      const DWORD error = GetLastError();
      if (isLimit(error)) {
        limit("the system ran out of memory for watching folders");
        return;
      }
      throw std::system_error(static_cast<int>(error), std::system_category(), "cannot start directory watcher");
    }
    started_ = true;
    thread_ = std::thread([this] { run(); });
  }

  ~Win32Watcher() override {
    if (thread_.joinable()) {
      SetEvent(stop_);
      thread_.join();
    }
    if (directory_ != INVALID_HANDLE_VALUE) {
      if (pending_) {
        CancelIoEx(directory_, &overlapped_);
        DWORD ignored = 0;
        GetOverlappedResult(directory_, &overlapped_, &ignored, TRUE);
      }
      CloseHandle(directory_);
    }
    if (changed_ != nullptr) CloseHandle(changed_);
    if (stop_ != nullptr) CloseHandle(stop_);
  }

 private:
  // Asks for the next batch of changes below the root.
  bool request() {
    ResetEvent(changed_);
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = changed_;
    pending_ = ReadDirectoryChangesW(directory_, buffer_.data(), kBufferSize, TRUE, kFilter, nullptr, &overlapped_,
                                     nullptr) != 0;
    return pending_;
  }

  void run() {
    const HANDLE events[] = {stop_, changed_};
    for (;;) {
      const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
      if (woken != WAIT_OBJECT_0 + 1) return;  // stopped (or the wait failed)
      DWORD size = 0;
      const bool read = GetOverlappedResult(directory_, &overlapped_, &size, FALSE) != 0;
      pending_ = false;
      if (!read) {
        // The root was removed or renamed, or can no longer be read: report
        // it once; nothing below it can be watched any more.
        onEvent_();
        return;
      }
      if (size == 0) {
        // The system's buffer overflowed and the batch was lost: one event,
        // so that listeners look again (the watch itself covers every
        // directory, so none needs adding).
        onEvent_();
      } else {
        handleBatch();
      }
      if (!request()) {
        onEvent_();
        return;
      }
    }
  }

  void handleBatch() {
    const auto* bytes = reinterpret_cast<const char*>(buffer_.data());
    for (DWORD at = 0;;) {
      const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(bytes + at);
      onEvent_();
      if (change->Action == FILE_ACTION_ADDED || change->Action == FILE_ACTION_RENAMED_NEW_NAME) {
        announceContents(std::wstring(change->FileName, change->FileNameLength / sizeof(wchar_t)));
      }
      if (change->NextEntryOffset == 0) return;
      at += change->NextEntryOffset;
    }
  }

  // A directory that appeared may already hold entries, made before anyone
  // watched it: each is reported as found. Links are not followed.
  void announceContents(const std::wstring& relative) {
    std::error_code error;
    const fs::path added = root_ / relative;
    if (fs::symlink_status(added, error).type() != fs::file_type::directory) return;
    for (fs::recursive_directory_iterator it(added, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      onEvent_();
    }
  }

  void refuseStart(DWORD error) {
    if (!isLimit(error)) {
      throw std::system_error(static_cast<int>(error), std::system_category(), "cannot start directory watcher");
    }
    limit("the system ran out of memory for watching folders");
  }

  void limit(const std::string& reason) {
    if (limited_) return;
    limited_ = true;
    if (onLimited_) onLimited_(reason);
  }

  const fs::path root_;
  const std::function<void()> onEvent_;
  const std::function<void(const std::string&)> onLimited_;
  std::vector<DWORD> buffer_;  // DWORD-aligned, as the records require
  HANDLE stop_ = nullptr;
  HANDLE changed_ = nullptr;
  HANDLE directory_ = INVALID_HANDLE_VALUE;
  OVERLAPPED overlapped_{};
  bool pending_ = false;
  bool started_ = false;
  bool limited_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<DirectoryWatcher> DirectoryWatcher::start(const fs::path& root, std::function<void()> onEvent,
                                                          std::function<void(const std::string&)> onLimited) {
  return std::make_unique<Win32Watcher>(root, std::move(onEvent), std::move(onLimited));
}

// One watch covers the whole tree, so a limit on watched directories has
// nothing to refuse here.
void DirectoryWatcher::setWatchLimitForTesting(std::size_t) {}

}  // namespace kivo
