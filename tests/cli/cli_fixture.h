#pragma once

#include <sys/types.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "core/support/json.h"

namespace kivo::test {

// Lines of a text, without their line feeds.
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// The items in ascending order.
inline std::vector<std::string> sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// A temporary home for the vault and a working folder, and kivo-cli run on them.
class CliTest : public ::testing::Test {
 protected:
  CliResult cli(const std::vector<std::string>& args, const std::string& input = "") const {
    return runCli(home.path(), home.path(), args, input);
  }

  // Runs a command that must succeed and returns its standard output.
  std::string ok(const std::vector<std::string>& args) const {
    const CliResult result = cli(args);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
  }

  Json okJson(std::vector<std::string> args) const {
    args.insert(args.begin(), "--json");
    return parseJson(ok(args));
  }

  // Registers `work` as the project "Demo" and returns its id.
  std::string createDemo() const {
    return okJson({"create", work.path().string(), "--name", "Demo"})["id"].get<std::string>();
  }

  void write(const std::string& relative, const std::string& content) const { writeFile(work / relative, content); }
  std::string read(const std::string& relative) const { return readText(work / relative); }
  std::filesystem::path projectDir(const std::string& id) const {
    return home / ".kivo/ProjectVault/projects" / id;
  }

  TempDir home;
  TempDir work;
};

// A temporary home that is this process's HOME too (for what the test opens
// itself), and kivo-cli run there, as root or as another user.
class HomeCliTest : public ::testing::Test {
 protected:
  CliResult cli(const std::vector<std::string>& args, std::optional<uid_t> user = std::nullopt) const {
    return runCli(home.path(), home.path(), args, "", user);
  }

  // Runs a command that must succeed and returns its standard output.
  std::string ok(const std::vector<std::string>& args) const {
    const CliResult result = cli(args);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
  }

  TempDir home;
  ScopedEnv userProfile{"USERPROFILE", std::nullopt};
  ScopedEnv homeEnv{"HOME", home.path().string()};
};

}  // namespace kivo::test
