#pragma once

#include <string>

namespace kivo {

// The question a destructive action asks before it runs; the screens show it
// with "Cancel" and "Continue", the command line on the terminal.
struct Confirmation {
  std::string title;
  std::string message;

  bool operator==(const Confirmation&) const = default;
};

}  // namespace kivo
