// The floor of a commit on the stored layout: the least work any commit of a
// tree must do when every version is a complete folder with a record of every
// file's digest. It walks the tree (one directory read per folder, one stat
// per file, as a change check needs), makes one directory per folder and one
// hard link per file below <destination>, writes a record naming every file
// with a digest (the size of a real one), makes that record durable and the
// links and folders durable with one sync of the file system, and renames the
// folder into place. Nothing is hashed: the digests of unchanged files are
// known, and a change of 10 files hashes a few kilobytes. The top-level
// entries are shared out to as many threads as kivo's worker pool has (up
// to 8), since a commit fills folders side by side too.
//
// Usage: kivo_bench_layout_floor <tree> <destination>   (destination must not exist)
#include <sys/stat.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, const std::string& path) {
  std::perror((std::string(what) + " " + path).c_str());
  std::exit(1);
}

void mirror(int from, int to, const std::string& relative, std::string& record);

// Mirrors the entry `name` of the folder open as `from` into the folder open
// as `to`: a folder made and filled, a regular file linked and recorded.
void mirrorEntry(int from, int to, const std::string& name, const std::string& relative, std::string& record) {
  const std::string path = relative.empty() ? name : relative + "/" + name;
  struct stat status {};
  if (fstatat(from, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) fail("stat", path);
  if (S_ISDIR(status.st_mode)) {
    if (mkdirat(to, name.c_str(), 0755) != 0) fail("mkdir", path);
    const int childFrom = openat(from, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int childTo = openat(to, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (childFrom < 0 || childTo < 0) fail("open", path);
    mirror(childFrom, childTo, path, record);
    close(childTo);
  } else if (S_ISREG(status.st_mode)) {
    if (linkat(from, name.c_str(), to, name.c_str(), 0) != 0) fail("link", path);
    record += "    \"" + path + "\": \"" + std::string(64, '0') + "\",\n";
  }
}

// The names in the folder open as `fd` (which it closes).
std::vector<std::string> namesIn(int fd, const std::string& relative) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) fail("fdopendir", relative);
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// Mirrors the folder open as `from` (which it closes) into the new folder
// `to`, appending a record line per file to `record`. `relative` is the
// folder's path in the tree.
void mirror(int from, int to, const std::string& relative, std::string& record) {
  const int reader = dup(from);
  for (const std::string& name : namesIn(reader, relative)) mirrorEntry(from, to, name, relative, record);
  close(from);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <tree> <destination>\n", argv[0]);
    return 2;
  }
  const std::string destination = argv[2];
  const std::string staging = destination + ".tmp";
  if (mkdir(staging.c_str(), 0755) != 0) fail("mkdir", staging);
  const std::string files = staging + "/files";
  if (mkdir(files.c_str(), 0755) != 0) fail("mkdir", files);
  const int from = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int to = open(files.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (from < 0 || to < 0) fail("open", argv[1]);
  const std::vector<std::string> top = namesIn(dup(from), "");
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::string> records(threads);
  std::atomic<std::size_t> next = 0;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (std::size_t i = next++; i < top.size(); i = next++) mirrorEntry(from, to, top[i], "", records[t]);
    });
  }
  for (std::thread& worker : workers) worker.join();
  close(from);
  close(to);
  std::string record = "{\n  \"file_hashes\": {\n";
  for (const std::string& part : records) record += part;
  record += "  }\n}\n";

  const std::string recordPath = staging + "/meta.json";
  const int out = open(recordPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) fail("open", recordPath);
  for (std::size_t done = 0; done < record.size();) {
    const ssize_t n = write(out, record.data() + done, record.size() - done);
    if (n <= 0) fail("write", recordPath);
    done += static_cast<std::size_t>(n);
  }
  // One sync of the file system makes the record, the links and the folders durable.
  if (syncfs(out) != 0) fail("syncfs", recordPath);
  close(out);
  if (rename(staging.c_str(), destination.c_str()) != 0) fail("rename", destination);
  const std::string parent = destination.substr(0, destination.find_last_of('/') + 1);
  const int parentFd = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0 || fsync(parentFd) != 0) fail("fsync", parent);
  close(parentFd);
  return 0;
}
