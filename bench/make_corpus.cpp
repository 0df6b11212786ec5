// Writes the deterministic trees the benchmarks run on, and edits them the
// same way on every run. The same arguments always give the same names, sizes
// and bytes.
//
// Usage:
//   kivo_bench_corpus tree <dir> <files> <folders> <min bytes> <max bytes> <seed>
//       <files> files spread evenly over <folders> folders "d0000/f00000.bin",
//       each of a size drawn uniformly from [min, max], filled with
//       pseudo-random bytes.
//   kivo_bench_corpus modify <dir> <count> <round>
//       Rewrites <count> files of the tree (chosen by <round>) in place with
//       new bytes of the same size.
//   kivo_bench_corpus hash <threads> < list
//       The reference for verification: the SHA-256 of every file named on
//       standard input (one per line), read in 256 KiB chunks by <threads>
//       threads through OpenSSL, with nothing else done.
#include <sys/stat.h>

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::uint64_t between(std::uint64_t low, std::uint64_t high) { return low + next() % (high - low + 1); }

 private:
  std::uint64_t state_;
};

void fill(std::vector<char>& bytes, Random& random) {
  for (std::size_t i = 0; i < bytes.size(); i += 8) {
    const std::uint64_t word = random.next();
    for (std::size_t j = 0; j < 8 && i + j < bytes.size(); ++j) bytes[i + j] = static_cast<char>(word >> (8 * j));
  }
}

void writeBytes(const fs::path& file, const std::vector<char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    std::exit(1);
  }
}

std::string folderName(long folder) {
  char name[32];
  std::snprintf(name, sizeof name, "d%04ld", folder);
  return name;
}

std::string fileName(long file) {
  char name[32];
  std::snprintf(name, sizeof name, "f%05ld.bin", file);
  return name;
}

int makeTree(const fs::path& root, long files, long folders, std::uint64_t minBytes, std::uint64_t maxBytes,
             std::uint64_t seed) {
  Random random(seed);
  std::vector<char> bytes;
  for (long folder = 0; folder < folders; ++folder) fs::create_directories(root / folderName(folder));
  for (long file = 0; file < files; ++file) {
    bytes.resize(random.between(minBytes, maxBytes));
    fill(bytes, random);
    writeBytes(root / folderName(file % folders) / fileName(file), bytes);
  }
  return 0;
}

int modify(const fs::path& root, long count, std::uint64_t round) {
  std::vector<fs::path> all;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) all.push_back(entry.path());
  }
  std::sort(all.begin(), all.end());
  if (all.empty()) return 1;
  Random random(round * 7919 + 1);
  std::vector<char> bytes;
  for (long i = 0; i < count; ++i) {
    const fs::path& file = all[random.next() % all.size()];
    bytes.resize(fs::file_size(file));
    fill(bytes, random);
    writeBytes(file, bytes);
  }
  return 0;
}

int hashAll(int threads) {
  std::vector<std::string> files;
  for (std::string line; std::getline(std::cin, line);) files.push_back(line);
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> failed = false;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      std::vector<unsigned char> buffer(256 * 1024);
      EVP_MD_CTX* context = EVP_MD_CTX_new();
      for (std::size_t i = next++; i < files.size(); i = next++) {
        const int fd = ::open(files[i].c_str(), O_RDONLY);
        if (fd < 0) {
          failed = true;
          continue;
        }
        EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) EVP_DigestUpdate(context, buffer.data(), n);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context, digest, &length);
        ::close(fd);
      }
      EVP_MD_CTX_free(context);
    });
  }
  for (auto& worker : workers) worker.join();
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 7 && args[0] == "tree") {
    return makeTree(args[1], std::stol(args[2]), std::stol(args[3]), std::stoull(args[4]), std::stoull(args[5]),
                    std::stoull(args[6]));
  }
  if (args.size() == 4 && args[0] == "modify") return modify(args[1], std::stol(args[2]), std::stoull(args[3]));
  if (args.size() == 2 && args[0] == "hash") return hashAll(std::stoi(args[1]));
  std::fprintf(stderr,
               "usage: %s tree <dir> <files> <folders> <min bytes> <max bytes> <seed>\n"
               "       %s modify <dir> <count> <round>\n"
               "       %s hash <threads> < list\n",
               argv[0], argv[0], argv[0]);
  return 2;
}
