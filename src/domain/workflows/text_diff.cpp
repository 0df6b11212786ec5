/*
 * Turns two texts into hunks of changed lines with context. Lines become numbers, diffSequences
 * marks the removed and added ones, editSteps merges both sides into one script, and diffTexts
 * cuts that script into hunks. Each hunk is then laid out as side-by-side rows, where a paired
 * line goes through the same numbering and comparison again, word by word. The intermediate pieces
 * are views into the caller's texts, which must stay alive during the call; the finished hunks own
 * copies.
 */
#include "domain/workflows/text_diff.h"

#include <algorithm>
#include <unordered_map>

#include "domain/workflows/sequence_diff.h"

namespace kivo {
namespace {

// The lines of a text, each with its line feed when it has one. An empty
// text has no lines; a text ending in a line feed has no empty last line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    // The feed stays in the piece, so "a\nb" gives "a\n" and "b", and a last line without a feed
    // gets a different number from the same line with one.
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// Numbers the pieces of both sides so that equal pieces get equal numbers.
class PieceIds {
 public:
  // Both sides must go through the same object, or their numbers would not be comparable.
  std::vector<std::uint32_t> of(const std::vector<std::string_view>& pieces) {
    std::vector<std::uint32_t> ids;
    ids.reserve(pieces.size());
    for (std::string_view piece : pieces) {
      // The next number is the map's size before the insertion, and a known piece keeps its first
      // one: x, y, x gives 0, 1, 0.
      ids.push_back(ids_.try_emplace(piece, static_cast<std::uint32_t>(ids_.size())).first->second);
    }
    return ids;
  }

 private:
  std::unordered_map<std::string_view, std::uint32_t> ids_;
};

HunkLine hunkLine(LineChange change, std::string_view line, std::optional<std::size_t> oldNumber,
                  std::optional<std::size_t> newNumber) {
  // Only the line feed is taken off and remembered: "ab\r\n" becomes "ab\r" with the flag set.
  const bool feed = line.ends_with('\n');
  if (feed) line.remove_suffix(1);
  return {change, std::string(line), feed, oldNumber, newNumber};
}

// One step of the edit script: an unchanged pair, a removed or an added line.
struct Step {
  LineChange change;
  std::size_t oldIndex;  // the next old line at this step
  std::size_t newIndex;  // the next new line at this step
};

// Old lines a b c against new lines a x y c give: unchanged (0,0), removed (1,1), added (2,1),
// added (2,2), unchanged (2,3). Testing removals first puts them ahead of the additions in each
// run of changes, which sideBySide relies on for pairing.
std::vector<Step> editSteps(const SequenceChanges& changes) {
  std::vector<Step> steps;
  std::size_t i = 0, j = 0;
  const std::size_t n = changes.removed.size(), m = changes.added.size();
  while (i < n || j < m) {
    if (i < n && changes.removed[i]) {
      steps.push_back({LineChange::removed, i++, j});
    } else if (j < m && changes.added[j]) {
      steps.push_back({LineChange::added, i, j++});
    } else {
      // Both indexes are still in range here, because the unmarked elements of the two sides form
      // one common subsequence and so are equal in number.
      steps.push_back({LineChange::unchanged, i++, j++});
    }
  }
  return steps;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool isWordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Counting all bytes from 0x80 up as word bytes keeps a multi-byte UTF-8 character from being
  // split between two words.
  return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
         (byte >= 'A' && byte <= 'Z') || c == '_';
}

std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0; start < line.size();) {
    // A byte of neither class stays a word of its own, so "a+= 10" splits into "a", "+", "=", " "
    // and "10". At least one byte is consumed each time, so the loop ends.
    std::size_t end = start + 1;
    if (isWordByte(line[start])) {
      while (end < line.size() && isWordByte(line[end])) ++end;
    } else if (isSpace(line[start])) {
      while (end < line.size() && isSpace(line[end])) ++end;
    }
    words.push_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

std::vector<WordSpan> changedSpans(std::string_view line, const std::vector<std::string_view>& words,
                                   const std::vector<bool>& changed) {
  std::vector<WordSpan> spans;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!changed[i]) continue;
    // The pointer difference gives the offset only because the words are views into this very
    // line.
    const auto begin = static_cast<std::size_t>(words[i].data() - line.data());
    const std::size_t end = begin + words[i].size();
    // Touching words merge: "foo" at [0,3) and "(" at [3,4) become [0,4).
    if (!spans.empty() && spans.back().end == begin) {
      spans.back().end = end;
    } else {
      spans.push_back({begin, end});
    }
  }
  return spans;
}

// The side-by-side rows of a hunk's lines: each run of removed lines and the
// run of added lines after it are paired line by line.
std::vector<SideBySideRow> sideBySide(const std::vector<HunkLine>& lines) {
  std::vector<SideBySideRow> rows;
  for (std::size_t i = 0; i < lines.size();) {
    if (lines[i].change == LineChange::unchanged) {
      rows.push_back({SideBySideRow::Kind::unchanged, lines[i], lines[i], {}, {}});
      ++i;
      continue;
    }
    // The line at i is removed or added, so one of the two scans moves past it and the outer loop
    // advances. Three removed lines followed by one added line give one changed row and two
    // removed rows.
    std::size_t removedEnd = i;
    while (removedEnd < lines.size() && lines[removedEnd].change == LineChange::removed) ++removedEnd;
    std::size_t addedEnd = removedEnd;
    while (addedEnd < lines.size() && lines[addedEnd].change == LineChange::added) ++addedEnd;
    const std::size_t removed = removedEnd - i, added = addedEnd - removedEnd;
    for (std::size_t k = 0; k < std::max(removed, added); ++k) {
      SideBySideRow row;
      if (k < removed) row.left = lines[i + k];
      if (k < added) row.right = lines[removedEnd + k];
      if (row.left && row.right) {
        row.kind = SideBySideRow::Kind::changed;
        std::tie(row.leftWords, row.rightWords) = diffWords(row.left->text, row.right->text);
      } else {
        row.kind = row.left ? SideBySideRow::Kind::removed : SideBySideRow::Kind::added;
      }
      rows.push_back(std::move(row));
    }
    i = addedEnd;
  }
  return rows;
}

std::string rangeText(std::size_t start, std::size_t count) {
  return count == 1 ? std::to_string(start) : std::to_string(start) + "," + std::to_string(count);
}

}  // namespace

std::string DiffHunk::header() const {
  return "@@ -" + rangeText(oldStart, oldCount) + " +" + rangeText(newStart, newCount) + " @@";
}

std::pair<std::vector<WordSpan>, std::vector<WordSpan>> diffWords(std::string_view oldLine, std::string_view newLine) {
  const std::vector<std::string_view> oldWords = splitWords(oldLine), newWords = splitWords(newLine);
  PieceIds ids;
  const std::vector<std::uint32_t> oldIds = ids.of(oldWords), newIds = ids.of(newWords);
  // For "int a = 1;" and "int b = 1;" only the third word differs, giving the span [4,5) on each
  // side.
  const SequenceChanges changes = diffSequences(oldIds, newIds);
  return {changedSpans(oldLine, oldWords, changes.removed), changedSpans(newLine, newWords, changes.added)};
}

TextDiff diffTexts(std::string_view oldText, std::string_view newText, std::size_t context) {
  const std::vector<std::string_view> oldLines = splitLines(oldText), newLines = splitLines(newText);
  PieceIds ids;
  const std::vector<std::uint32_t> oldIds = ids.of(oldLines), newIds = ids.of(newLines);
  const std::vector<Step> steps = editSteps(diffSequences(oldIds, newIds));

  TextDiff diff;
  std::size_t at = 0;
  while (at < steps.size()) {
    // The next change opens a hunk; it closes after `context` unchanged steps
    // past the last change that follows within twice the context.
    std::size_t first = at;
    while (first < steps.size() && steps[first].change == LineChange::unchanged) ++first;
    // Only unchanged steps are left, so no hunk opens; equal texts end here at once with an empty
    // diff.
    if (first == steps.size()) break;
    std::size_t last = first;
    for (std::size_t k = first, quiet = 0; k < steps.size(); ++k) {
      if (steps[k].change != LineChange::unchanged) {
        // Counts unchanged steps since the last change. With a context of 3, a gap of 6 is filled
        // by the context of both neighbours and stays in one hunk, while a gap of 7 ends it.
        last = k;
        quiet = 0;
      } else if (++quiet > 2 * context) {
        break;
      }
    }
    // The inner minimum keeps the unsigned subtraction from wrapping: a first change at step 1
    // with a context of 3 begins at 0.
    const std::size_t begin = std::max(at, first - std::min(first, context));
    const std::size_t end = std::min(steps.size(), last + 1 + context);

    DiffHunk hunk;
    // These are zero-based indexes, equal to the number of lines before the hunk on each side.
    // That is already the right start for a side without lines; the other case is raised by one
    // once the counts are known. Two lines added to an empty text give "@@ -0,0 +1,2 @@".
    hunk.oldStart = steps[begin].oldIndex;
    hunk.newStart = steps[begin].newIndex;
    for (std::size_t k = begin; k < end; ++k) {
      const Step& step = steps[k];
      switch (step.change) {
        case LineChange::unchanged:
          // The old line's text serves both sides, since an unchanged pair has equal bytes.
          hunk.lines.push_back(hunkLine(step.change, oldLines[step.oldIndex], step.oldIndex + 1, step.newIndex + 1));
          ++hunk.oldCount, ++hunk.newCount;
          break;
        case LineChange::removed:
          hunk.lines.push_back(hunkLine(step.change, oldLines[step.oldIndex], step.oldIndex + 1, std::nullopt));
          ++hunk.oldCount, ++diff.removedLines;
          break;
        case LineChange::added:
          hunk.lines.push_back(hunkLine(step.change, newLines[step.newIndex], std::nullopt, step.newIndex + 1));
          ++hunk.newCount, ++diff.addedLines;
          break;
      }
    }
    // 1-based starts; an empty side names the line before the hunk.
    if (hunk.oldCount > 0) ++hunk.oldStart;
    if (hunk.newCount > 0) ++hunk.newStart;
    hunk.rows = sideBySide(hunk.lines);
    diff.hunks.push_back(std::move(hunk));
    // The next search starts after this hunk's trailing context, so no step lands in two hunks.
    at = end;
  }
  return diff;
}

std::string unifiedHunksText(const TextDiff& diff) {
  std::string text;
  for (const DiffHunk& hunk : diff.hunks) {
    text += hunk.header() + "\n";
    for (const HunkLine& line : hunk.lines) {
      text += line.change == LineChange::unchanged ? ' ' : line.change == LineChange::removed ? '-' : '+';
      text += line.text;
      text += '\n';
      // The line has already been closed with a feed of its own, so the marker stands on a
      // separate line and the next prefix starts cleanly.
      if (!line.endsWithNewline) text += "\\ No newline at end of file\n";
    }
  }
  return text;
}

}  // namespace kivo
