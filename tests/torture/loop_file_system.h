#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kivo::torture {

// Runs a shell command; its exit status, with what it printed in `output`.
inline int shell(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = ::pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file system (ext4, or btrfs) in an image file on a loop device, mounted
// at "<dir>/mnt" for the life of the object (unmounted and detached however
// the test ends). Its journal commits only when asked (an fsync, a sync),
// never on a timer, so a copy of the image taken while no process writes
// holds one moment of the device: what a power cut at that moment leaves.
class LoopFileSystem {
 public:
  // `options` are further mount options, each after a comma.
  LoopFileSystem(const std::filesystem::path& dir, int megabytes, const std::string& options = {},
                 const std::string& type = "ext4")
      : image_(dir / "fs.img"), mountPoint_(dir / "mnt") {
    std::string output;
    std::filesystem::create_directories(mountPoint_);
    const std::string mkfs = type == "ext4" ? "mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "
                                            : "mkfs." + type + " -q -f ";
    if (::geteuid() != 0) {
      problem_ = "needs root (to attach a loop device and mount it)";
    } else if (shell("truncate -s " + std::to_string(megabytes) + "M " + image_.string() + " && " + mkfs +
                     image_.string(), &output) != 0) {
      problem_ = "cannot make a " + type + " image (mkfs." + type + "): " + output;
    } else if (shell("losetup --find --show " + image_.string(), &output) != 0) {
      problem_ = "no loop device can be set up: " + output;
    } else {
      device_ = output.substr(0, output.find('\n'));
      if (shell("mount -t " + type + " -o commit=600" + options + " " + device_ + " " + mountPoint_.string(),
                &output) != 0) {
        problem_ = "cannot mount the loop device: " + output;
      } else {
        mounted_ = true;
      }
    }
  }
  ~LoopFileSystem() {
    if (mounted_ && shell("umount " + mountPoint_.string()) != 0) shell("umount -l " + mountPoint_.string());
    if (!device_.empty()) shell("losetup -d " + device_);
  }
  LoopFileSystem(const LoopFileSystem&) = delete;
  LoopFileSystem& operator=(const LoopFileSystem&) = delete;

  // Why the file system could not be set up; empty when it is mounted.
  const std::string& problem() const { return problem_; }
  const std::filesystem::path& mountPoint() const { return mountPoint_; }

  // Writes everything the file system holds to the device (what a user's
  // files written long ago are).
  void sync() const {
    const int fd = ::open(mountPoint_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
      ::syncfs(fd);
      ::close(fd);
    }
  }

  // The power cut: a copy of the device as it is now.
  bool copyTo(const std::filesystem::path& copy) const {
    return shell("cp --sparse=always " + image_.string() + " " + copy.string()) == 0;
  }

  // Runs `check` in a child process that sees `copy` mounted (its journal
  // replayed, as at the next boot) in place of this file system, in a
  // private mount namespace so that this one stays mounted for everyone
  // else; returns the lines `check` returned, or the reason the copy could
  // not be mounted.
  std::vector<std::string> inspect(const std::filesystem::path& copy,
                                   const std::function<std::vector<std::string>()>& check) const {
    int fds[2];
    if (::pipe(fds) != 0) return {"no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      ::alarm(600);
      std::vector<std::string> lines;
      std::string output;
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        lines.push_back("no private mount namespace");
      } else if (shell("mount -t ext4 -o loop " + copy.string() + " " + mountPoint_.string(), &output) != 0) {
        lines.push_back("the copy does not mount: " + output);
      } else {
        try {
          lines = check();
        } catch (const std::exception& error) {
          lines.push_back(std::string("the check failed: ") + error.what());
        }
        shell("umount " + mountPoint_.string());
      }
      std::string text;
      for (const auto& line : lines) text += line + '\n';
      for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A loop device the child's mount left attached (it dies with the
    // namespace's last mount, unless the child was killed mid-way).
    std::string attached;
    shell("losetup -n -O NAME -j " + copy.string(), &attached);
    for (std::size_t at = 0, end; (end = attached.find('\n', at)) != std::string::npos; at = end + 1) {
      if (end > at) shell("losetup -d " + attached.substr(at, end - at));
    }
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      lines.push_back(text.substr(at, end - at));
    }
    if (!WIFEXITED(status)) lines.push_back("the check of the copy died");
    return lines;
  }

 private:
  std::filesystem::path image_;
  std::filesystem::path mountPoint_;
  std::string device_;
  std::string problem_;
  bool mounted_ = false;
};

}  // namespace kivo::torture
