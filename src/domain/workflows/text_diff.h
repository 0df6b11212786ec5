#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// A line diff of two texts: the shortest edit script between their lines
// (see diffSequences), cut into unified hunks with context, and the same
// hunks as rows of a side-by-side view whose changed line pairs mark the
// words that differ.
//
// Lines are split at line feeds; a line is compared with its line feed, so
// a last line without one differs from the same text with one, and "\r\n"
// differs from "\n" (carriage returns are kept in the text). Texts are
// compared as bytes.

inline constexpr std::size_t kDefaultDiffContext = 3;

enum class LineChange { unchanged, removed, added };

// One line of a hunk, numbered from 1 in the file it comes from.
struct HunkLine {
  LineChange change = LineChange::unchanged;
  std::string text;  // without its line feed
  bool endsWithNewline = true;
  std::optional<std::size_t> oldNumber;  // set for unchanged and removed lines
  std::optional<std::size_t> newNumber;  // set for unchanged and added lines

  bool operator==(const HunkLine&) const = default;
};

// Bytes [begin, end) of a line's text that the other side of its pair lacks.
struct WordSpan {
  std::size_t begin = 0;
  std::size_t end = 0;

  bool operator==(const WordSpan&) const = default;
};

// One row of the side-by-side view. `changed` pairs a removed line (left)
// with an added one (right) and marks their differing words; `removed` and
// `added` rows have one side only; `unchanged` rows show the line on both.
struct SideBySideRow {
  enum class Kind { unchanged, changed, removed, added };
  Kind kind = Kind::unchanged;
  std::optional<HunkLine> left;
  std::optional<HunkLine> right;
  std::vector<WordSpan> leftWords;   // for changed rows
  std::vector<WordSpan> rightWords;  // for changed rows

  bool operator==(const SideBySideRow&) const = default;
};

// A run of changes with up to `context` unchanged lines around it. Starts
// are 1-based line numbers; a side with no lines in the hunk has the number
// of the line before it (0 at the start), as unified diffs write it.
struct DiffHunk {
  std::size_t oldStart = 0;
  std::size_t oldCount = 0;
  std::size_t newStart = 0;
  std::size_t newCount = 0;
  std::vector<HunkLine> lines;       // in unified order: removals before additions
  std::vector<SideBySideRow> rows;  // the same lines side by side

  // "@@ -1,3 +1,4 @@" (a count of 1 is left out).
  std::string header() const;
  bool operator==(const DiffHunk&) const = default;
};

struct TextDiff {
  std::vector<DiffHunk> hunks;  // empty when the texts are equal
  std::size_t removedLines = 0;
  std::size_t addedLines = 0;

  bool operator==(const TextDiff&) const = default;
};

// The diff of `oldText` against `newText` with `context` unchanged lines
// around each change (hunks closer than twice that merge). Pure;
// thread-safe.
TextDiff diffTexts(std::string_view oldText, std::string_view newText, std::size_t context = kDefaultDiffContext);

// The differing words of one changed line pair: the spans of each line
// outside a longest common subsequence of their words (runs of letters,
// digits, "_" and non-ASCII bytes; runs of white space; single other
// characters). Adjacent changed words form one span. Pure.
std::pair<std::vector<WordSpan>, std::vector<WordSpan>> diffWords(std::string_view oldLine, std::string_view newLine);

// The hunks as unified diff text: each header, then every line with " ",
// "-" or "+" in front and a line feed after, and "\ No newline at end of
// file" after a line without one. Pure.
std::string unifiedHunksText(const TextDiff& diff);

}  // namespace kivo
