#include "core/support/utf8_text.h"

namespace kivo {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Sequence {
  // Bytes taken: the whole sequence when well-formed, otherwise the maximal
  // subpart (at least one byte) that a decoder replaces.
  std::size_t length;
  bool wellFormed;
  // Ill-formed only because the data ended inside the sequence.
  bool truncated;
};

// Reads the sequence that starts at `bytes[at]`, following the table of
// well-formed byte sequences: the lead byte fixes the length and the allowed
// range of the second byte; later bytes are 80..BF.
Sequence readSequence(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {1, true, false};
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= bytes.size()) return {i, false, true};
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    const bool inRange = i == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
    if (!inRange) return {i, false, false};
  }
  return {length, true, false};
}

}  // namespace

Utf8Check checkUtf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const Sequence sequence = readSequence(bytes, at);
    if (!sequence.wellFormed) return {at, sequence.truncated};
    at += sequence.length;
  }
  return {at, false};
}

bool isValidUtf8(std::string_view bytes) { return checkUtf8(bytes).validLength == bytes.size(); }

std::string decodeUtf8Lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const Sequence sequence = readSequence(bytes, at);
    if (sequence.wellFormed) {
      text.append(bytes.substr(at, sequence.length));
    } else {
      text.append(kReplacement);
    }
    at += sequence.length;
  }
  return text;
}

}  // namespace kivo
