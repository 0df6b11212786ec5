#include "core/support/base64.h"

#include <array>
#include <cstdint>

namespace kivo {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotBase64 = 0xFF;

constexpr std::array<std::uint8_t, 256> decodingTable() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kNotBase64);
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr std::array<std::uint8_t, 256> kValues = decodingTable();

// The two symbols of every 12-bit half of a 3-byte group, so that a group
// is encoded by two lookups.
constexpr std::array<std::array<char, 2>, 4096> pairTable() {
  std::array<std::array<char, 2>, 4096> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return table;
}
constexpr std::array<std::array<char, 2>, 4096> kPairs = pairTable();

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  char* out = text.data();
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3, out += 4) {
    const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
    const std::array<char, 2>& high = kPairs[group >> 12];
    const std::array<char, 2>& low = kPairs[group & 0xFFF];
    out[0] = high[0];
    out[1] = high[1];
    out[2] = low[0];
    out[3] = low[1];
  }
  if (const std::size_t left = bytes.size() - i; left > 0) {
    const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (left == 2 ? std::uint32_t{in[i + 1]} << 8 : 0);
    out[0] = kAlphabet[group >> 18];
    out[1] = kAlphabet[(group >> 12) & 63];
    out[2] = left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out[3] = '=';
  }
  return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  // Padding only at the end: one "=" after three symbols, or two after two.
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t whole = (text.size() - padding) / 4 * 4;  // symbols of complete groups
  std::string bytes(3 * (text.size() / 4) - padding, '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  char* out = bytes.data();
  std::uint32_t seen = 0;  // every value or'ed: bit 7 is set once a symbol was not base64
  for (std::size_t i = 0; i < whole; i += 4, out += 3) {
    const std::uint32_t a = kValues[in[i]], b = kValues[in[i + 1]], c = kValues[in[i + 2]], d = kValues[in[i + 3]];
    seen |= a | b | c | d;
    const std::uint32_t group = (a << 18) | (b << 12) | (c << 6) | d;
    out[0] = static_cast<char>(group >> 16);
    out[1] = static_cast<char>((group >> 8) & 0xFF);
    out[2] = static_cast<char>(group & 0xFF);
  }
  if ((seen & 0x80) != 0) return std::nullopt;
  if (padding > 0) {
    // The last group: three symbols (two bytes) before "=", two (one byte) before "==".
    std::uint32_t group = 0;
    for (std::size_t i = whole; i < text.size() - padding; ++i) {
      const std::uint32_t value = kValues[in[i]];
      if (value == kNotBase64) return std::nullopt;
      group = (group << 6) | value;
    }
    if (padding == 1) {
      out[0] = static_cast<char>(group >> 10);
      out[1] = static_cast<char>((group >> 2) & 0xFF);
    } else {
      out[0] = static_cast<char>(group >> 4);
    }
  }
  return bytes;
}

}  // namespace kivo
