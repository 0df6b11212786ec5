#include "core/platform/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "core/filesystem/path_rules.h"

namespace kivo {
namespace {

TEST(FileNamesTest, WindowsRefusesDeviceNamesReservedCharactersAndTrailingDotsOrSpaces) {
  struct Case {
    std::string name;
    const char* problem;  // a part of the message, or nullptr when taken
  };
  const Case cases[] = {
      {"CON", "device name"},
      {"con.txt", "device name"},       // any case, any extension
      {"Nul.tar.gz", "device name"},
      {"AUX .log", "device name"},      // spaces before the extension are dropped
      {"COM1", "device name"},
      {"lpt9.bin", "device name"},
      {"COM0", nullptr},
      {"LPT10", nullptr},
      {"CONSOLE", nullptr},
      {"icon.png", nullptr},
      {"report.", "ends in a dot"},
      {"notes ", "ends in a space"},
      {".gitignore", nullptr},
      {"a:b", "character :"},
      {"why?", "character ?"},
      {"say \"hi\"", "character \""},
      {"a|b<c>d*", "character |"},
      {std::string("tab\there"), "control character"},
      {"naïve résumé.txt", nullptr},
  };
  for (const Case& c : cases) {
    const auto problem = windowsNameProblem(c.name);
    if (c.problem == nullptr) {
      EXPECT_FALSE(problem) << c.name << ": " << problem.value_or("");
    } else {
      ASSERT_TRUE(problem) << c.name;
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
      EXPECT_NE(problem->find("\"" + c.name + "\""), std::string::npos) << *problem;  // names the name
    }
  }
}

// The first refused name of a path is reported on Windows; POSIX takes them.
TEST(FileNamesTest, APathIsRefusedByItsFirstNameThisSystemRefuses) {
  EXPECT_FALSE(refusedNameProblem("docs/readme.md"));
  const auto problem = refusedNameProblem("docs/aux/notes./x.txt");
#ifdef _WIN32
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("\"aux\""), std::string::npos) << *problem;
#else
  EXPECT_FALSE(problem);
#endif
}

}  // namespace
}  // namespace kivo
