#include "core/support/lower_case.h"

#include <cstdint>

namespace kivo {
namespace {

// The lower-case partner of `c`, or `c` itself.
char32_t lowerCodePoint(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // Latin-1 capitals, except the multiplication sign
  if (c == 0x130) return U'i';                     // capital I with dot above
  if (c >= 0x100 && c <= 0x137) return c | 1;      // Latin Extended-A: capital at even, small at odd
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek capitals
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic capitals with marks
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic capitals
  return c;
}

// Appends `c`, which lies below U+0800 (every lower-case partner above does too).
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  out += static_cast<char>(0xC0 | (c >> 6));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

std::string lowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lowerCodePoint(lead));
      ++i;
      continue;
    }
    // Two-byte sequences hold every character that has a lower-case partner
    // above ASCII in the ranges handled; anything else is copied unchanged.
    if (lead >= 0xC2 && lead <= 0xDF && i + 1 < text.size()) {
      const auto next = static_cast<std::uint8_t>(text[i + 1]);
      if ((next & 0xC0) == 0x80) {
        appendUtf8(out, lowerCodePoint((char32_t(lead & 0x1F) << 6) | (next & 0x3F)));
        i += 2;
        continue;
      }
    }
    out += text[i];
    ++i;
  }
  return out;
}

}  // namespace kivo
