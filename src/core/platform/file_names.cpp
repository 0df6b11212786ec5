/*
 * Tests a name against the Windows naming rules by plain text checks, so the answer is the same on
 * every system. windowsNameProblem() reports the first rule broken, device names before characters
 * and endings.
 */
#include "core/platform/file_names.h"

#include <array>

namespace kivo {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, alone or before an extension.
bool isDeviceName(std::string_view name) {
  // Cuts at the first dot: "nul .tar.gz" gives "nul ", which becomes "NUL" below and matches.
  const std::string_view stem = name.substr(0, name.find('.'));
  std::string upperStem;
  for (const char c : stem) upperStem += upper(c);
  // Windows also drops spaces before the extension ("NUL .txt").
  while (!upperStem.empty() && upperStem.back() == ' ') upperStem.pop_back();
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (const std::string_view device : kDevices) {
    if (upperStem == device) return true;
  }
  // The exact length lets "COM10" and plain "COM" through.
  return upperStem.size() == 4 && (upperStem.starts_with("COM") || upperStem.starts_with("LPT")) &&
         upperStem[3] >= '1' && upperStem[3] <= '9';
}

}  // namespace

std::optional<std::string> windowsNameProblem(std::string_view name) {
  const std::string quoted = "\"" + std::string(name) + "\"";
  if (isDeviceName(name)) return quoted + " is a device name on Windows";
  for (const char c : name) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as control
    // characters without the cast.
    if (static_cast<unsigned char>(c) < 0x20) return quoted + " holds a control character, which Windows refuses";
    if (std::string_view(":*?\"<>|").find(c) != std::string_view::npos) {
      return quoted + " holds the character " + std::string(1, c) + ", which Windows refuses in names";
    }
  }
  // back() needs a non-empty name; an empty one yields nullopt.
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    return quoted + " ends in " + (name.back() == '.' ? "a dot" : "a space") + ", which Windows drops from names";
  }
  return std::nullopt;
}

}  // namespace kivo
