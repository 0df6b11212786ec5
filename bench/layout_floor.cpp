// The floor of a commit on the stored layout: the least work any commit of a
// tree must do when every version is a complete folder with a record of every
// file's digest. It walks the tree (one directory read per folder, one stat
// per file, as a change check needs), makes one directory per folder and one
// hard link per file below <destination>, writes a record naming every file
// with a digest (the size of a real one), makes that record durable and the
// links and folders durable with one sync of the file system, and renames the
// folder into place. Nothing is hashed: the digests of unchanged files are
// known, and a change of 10 files hashes a few kilobytes.
//
// Usage: kivo_bench_layout_floor <tree> <destination>   (destination must not exist)
#include <sys/stat.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const char* what, const std::string& path) {
  std::perror((std::string(what) + " " + path).c_str());
  std::exit(1);
}

// Mirrors the folder open as `from` into the new folder `to`, appending a
// record line per file to `record`. `relative` is the folder's path in the tree.
void mirror(int from, int to, const std::string& relative, std::string& record) {
  DIR* dir = fdopendir(from);
  if (dir == nullptr) fail("fdopendir", relative);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = relative.empty() ? name : relative + "/" + name;
    struct stat status {};
    if (fstatat(from, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) fail("stat", path);
    if (S_ISDIR(status.st_mode)) {
      if (mkdirat(to, entry->d_name, 0755) != 0) fail("mkdir", path);
      const int childFrom = openat(from, entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const int childTo = openat(to, entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (childFrom < 0 || childTo < 0) fail("open", path);
      mirror(childFrom, childTo, path, record);
      close(childTo);
    } else if (S_ISREG(status.st_mode)) {
      if (linkat(from, entry->d_name, to, entry->d_name, 0) != 0) fail("link", path);
      record += "    \"" + path + "\": \"" + std::string(64, '0') + "\",\n";
    }
  }
  closedir(dir);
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
  std::string record = "{\n  \"file_hashes\": {\n";
  mirror(from, to, "", record);
  record += "  }\n}\n";
  close(to);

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
