// The commands that compare states of a project: diff (two versions, or a
// version and the working folder) and find (a path across versions).

#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/lookup.h"
#include "cli/option_values.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "core/support/input_text.h"
#include "core/support/json.h"
#include "domain/services/disk_usage.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/file_history.h"
#include "domain/workflows/state_comparison.h"
#include "domain/workflows/version_search.h"

namespace kivo::cli {

namespace {

// ANSI escape sequences (\033 is the escape character) that a terminal acts on instead of showing.
// They are written only by printColoured(), so JSON and plain output stay free of them.
constexpr std::string_view kRed = "\033[31m";
constexpr std::string_view kGreen = "\033[32m";
constexpr std::string_view kCyan = "\033[36m";
constexpr std::string_view kBold = "\033[1m";
constexpr std::string_view kReset = "\033[0m";

// These words are part of the JSON output that scripts read, so changing one changes the format.
// The switch has no default on purpose of coverage: a compiler that checks enum switches can then
// point out a new enumerator, and the return after it covers the unchanged case.
std::string_view lineKind(LineChange change) {
  switch (change) {
    case LineChange::removed: return "removed";
    case LineChange::added: return "added";
    case LineChange::unchanged: break;
  }
  return "unchanged";
}

std::string_view rowKind(SideBySideRow::Kind kind) {
  switch (kind) {
    case SideBySideRow::Kind::changed: return "changed";
    case SideBySideRow::Kind::removed: return "removed";
    case SideBySideRow::Kind::added: return "added";
    case SideBySideRow::Kind::unchanged: break;
  }
  return "unchanged";
}

// Tells a reader of the JSON why a file may come without hunks: its content was binary or too
// large to be compared as text.
std::string_view contentName(DiffContent content) {
  switch (content) {
    case DiffContent::binary: return "binary";
    case DiffContent::tooLarge: return "too_large";
    case DiffContent::text: break;
  }
  return "text";
}

// One side of a side-by-side row. A row that exists on one side only, such as an added line, has
// no line on the other, and that side becomes null rather than an empty text, which would look
// like a blank line.
Json lineJson(const std::optional<HunkLine>& line, bool oldSide) {
  if (!line) return nullptr;
  // A HunkLine carries a number for each side; the left column shows the old one and the right
  // column the new one.
  const auto number = oldSide ? line->oldNumber : line->newNumber;
  return {{"line", number ? Json(*number) : Json(nullptr)}, {"text", line->text}};
}

// Each span becomes a two-element array, so a span from 4 to 9 is written as [4,9]. Starting from
// Json::array() makes a line without spans give [] instead of null.
Json spansJson(const std::vector<WordSpan>& spans) {
  Json list = Json::array();
  for (const WordSpan& span : spans) list.push_back(Json::array({span.begin, span.end}));
  return list;
}

// Each hunk is written twice, as "lines" in unified order and as "rows" paired for a side-by-side
// view, so a client can draw either without pairing lines itself. Both `diff` with a path and the
// file log use this, which keeps their diff objects alike.
Json fileDiffJson(const FileDiff& diff, const ComparedState& from, const ComparedState& to) {
  Json hunks = Json::array();
  for (const DiffHunk& hunk : diff.text.hunks) {
    Json lines = Json::array();
    for (const HunkLine& line : hunk.lines) {
      // A line that exists on one side only has no number on the other, and the missing number is
      // written as null so that the key is always there.
      lines.push_back({{"kind", lineKind(line.change)},
                       {"text", line.text},
                       {"old_line", line.oldNumber ? Json(*line.oldNumber) : Json(nullptr)},
                       {"new_line", line.newNumber ? Json(*line.newNumber) : Json(nullptr)},
                       {"newline_at_end", line.endsWithNewline}});
    }
    Json rows = Json::array();
    for (const SideBySideRow& row : hunk.rows) {
      rows.push_back({{"kind", rowKind(row.kind)},
                      {"left", lineJson(row.left, true)},
                      {"right", lineJson(row.right, false)},
                      {"left_words", spansJson(row.leftWords)},
                      {"right_words", spansJson(row.rightWords)}});
    }
    hunks.push_back({{"header", hunk.header()},
                     {"old_start", hunk.oldStart},
                     {"old_count", hunk.oldCount},
                     {"new_start", hunk.newStart},
                     {"new_count", hunk.newCount},
                     {"lines", lines},
                     {"rows", rows}});
  }
  return {{"path", diff.path},       {"from", from.name()},
          {"to", to.name()},         {"in_from", diff.inFrom},
          {"in_to", diff.inTo},      {"content", contentName(diff.content)},
          {"identical", diff.identical}, {"removed_lines", diff.text.removedLines},
          {"added_lines", diff.text.addedLines}, {"hunks", hunks}};
}

// The unified text with colours for a terminal: headers bold, hunk headers
// cyan, removed lines red, added lines green.
void printColoured(std::ostream& out, const std::string& text) {
  // Walks the text line by line. For "ab\ncd" the first pass prints "ab" and moves start to 3; the
  // second finds no newline, prints "cd" and sets start to the size, 5, which ends the loop. A
  // newline at the very end does not produce an extra blank line, and an empty text prints
  // nothing.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
    std::string_view colour;
    // The file headers must be tested before the single '-' and '+', because they begin with the
    // same characters and would otherwise come out red and green.
    if (line.starts_with("--- ") || line.starts_with("+++ ")) {
      colour = kBold;
    } else if (line.starts_with("@@")) {
      colour = kCyan;
    } else if (line.starts_with('-')) {
      colour = kRed;
    } else if (line.starts_with('+')) {
      colour = kGreen;
    }
    // The reset comes before the newline, so a colour never runs into the next line. Context lines
    // have no colour and need no reset.
    out << colour << line << (colour.empty() ? "" : kReset) << "\n";
    start = end == std::string::npos ? text.size() : end + 1;
  }
}

// Accepts 0 to 1,000,000 and gives the default when --unified was not typed. Anything else,
// including text that is not a number, is a UsageError, so it counts as wrong use and not as a
// failed operation.
std::size_t contextLines(const Invocation& call) {
  const auto value = call.value("--unified");
  if (!value) return kDefaultDiffContext;
  const std::optional<std::int64_t> number = parseWholeNumber(*value);
  if (!number || *number < 0 || *number > 1'000'000) {
    throw UsageError("--unified must be a whole number from 0 (got '" + *value + "')");
  }
  // Negative numbers were refused above, so the conversion to an unsigned type cannot wrap around
  // to a huge count.
  return static_cast<std::size_t>(*number);
}

}  // namespace

// Works in two forms: with a path it prints the diff of that one file, without one it lists the
// files that differ. The first three arguments are required by the command table, so they are
// indexed directly, while the optional path goes through argument().
int runDiff(const Invocation& call) {
  const ProjectModel project = findProject(makeRepository(call), call.arguments[0]);
  const SnapshotSettings versions(*call.vault);
  const ComparedState from = parseComparedState(call.arguments[1]);
  const ComparedState to = parseComparedState(call.arguments[2]);
  std::ostream& out = call.terminal->out();

  if (const auto argument = call.argument(3)) {
    const std::size_t context = contextLines(call);
    const FileDiff diff = diffStateFile(versions, project, from, to, typedRelativePath(*argument), context);
    if (call.json) {
      printJsonOutput(call, fileDiffJson(diff, from, to));
    } else if (call.terminal->colours()) {
      printColoured(out, unifiedDiffText(diff, from, to));
    } else {
      out << unifiedDiffText(diff, from, to);
    }
    return differencesStatus(call, !diff.identical);
  }

  const StateComparison comparison = compareStates(versions, project, from, to, call.has("--all"));
  // Unchanged files do not count as differences. With --all a comparison may list 12 unchanged
  // files and still give 0; with 2 modified files the status is 1, provided --exit-code was given.
  const int status = differencesStatus(call, comparison.added + comparison.modified + comparison.deleted > 0);
  if (call.json) {
    Json files = Json::array();
    for (const ComparedFile& file : comparison.files) files.push_back({{"path", file.path}, {"status", name(file.status)}});
    printJsonOutput(call, Json{{"from", from.name()},
                        {"to", to.name()},
                        {"files", files},
                        {"counts", {{"added", comparison.added},
                                    {"modified", comparison.modified},
                                    {"deleted", comparison.deleted},
                                    {"unchanged", comparison.unchanged}}}});
    return status;
  }
  // Tests the list and not the counts, so with --all any unchanged files in it are still printed.
  // JSON has returned by now and reports an empty list instead of this sentence.
  if (comparison.files.empty()) {
    call.terminal->info() << "No differences between " << from.label() << " and " << to.label() << ".\n";
    return status;
  }
  for (const ComparedFile& file : comparison.files) out << statusLetter(file.status) << ' ' << file.path << "\n";
  return status;
}

// Requires the path argument to be present, since it is dereferenced without a check; `log`
// without a path must not come here. The diff of each version is made inside the loop, against the
// version named in change.previous.
int runFileLog(const Invocation& call) {
  const ProjectModel project = findProject(makeRepository(call), call.arguments[0]);
  const SnapshotSettings versions(*call.vault);
  const std::string path = typedRelativePath(*call.argument(1));
  const std::size_t context = contextLines(call);
  const std::vector<FileVersionChange> history = fileHistory(versions, project, path);
  std::ostream& out = call.terminal->out();
  Json json = Json::array();
  // In JSON mode nothing may be mixed into the output, so an empty history shows there as an empty
  // array.
  if (history.empty() && !call.json) out << "No version holds " << path << ".\n";
  for (const FileVersionChange& change : history) {
    const FileDiff diff = fileChangeDiff(versions, project, change, path, context);
    const ComparedState from = ComparedState::ofVersion(change.previous.value_or(""));
    const ComparedState to = ComparedState::ofVersion(change.version);
    if (call.json) {
      json.push_back({{"version", change.version},
                      {"date", change.createdAt.toIso()},
                      {"message", change.message},
                      {"change", name(change.change)},
                      {"previous", change.previous ? Json(*change.previous) : Json()},
                      {"diff", fileDiffJson(diff, from, to)}});
      // The first version is compared with no state at all, not the working folder.
      if (!change.previous) json.back()["diff"]["from"] = nullptr;
      // JSON entries are only collected here and printed together after the loop, so that the
      // output is one document.
      continue;
    }
    out << "v" << change.version << "  " << change.createdAt.format(kVersionDatePattern) << "  "
        << name(change.change) << "  " << change.message << "\n";
    if (call.terminal->outputIsTerminal()) {
      printColoured(out, unifiedDiffText(diff, from, to));
    } else {
      out << unifiedDiffText(diff, from, to);
    }
    // Separates the versions with a blank line but leaves none after the last. Comparing addresses
    // works because the loop variable is a reference into the vector; with a copy the test would
    // never match the last element.
    if (&change != &history.back()) out << "\n";
  }
  if (call.json) printJson(out, json);
  return 0;
}

// Finding nothing is not a failure: the status is 0 with or without matches, and a script has to
// look at the output to tell them apart.
int runFind(const Invocation& call) {
  const ProjectModel project = findProject(makeRepository(call), call.arguments[0]);
  const std::vector<PathHistory> found = findAcrossVersions(SnapshotSettings(*call.vault), project, call.arguments[1]);
  std::ostream& out = call.terminal->out();
  // Handled before the check for an empty result, so a search without matches gives an empty list
  // and not a sentence.
  if (call.json) {
    Json list = Json::array();
    for (const PathHistory& history : found) {
      Json runs = Json::array();
      for (const ContentRun& run : history.runs) {
        runs.push_back({{"versions", run.versions},
                        {"digest", run.digest},
                        {"size_bytes", run.sizeBytes ? Json(*run.sizeBytes) : Json(nullptr)}});
      }
      list.push_back({{"path", history.path}, {"runs", runs}});
    }
    printJsonOutput(call, list, "paths");
    return 0;
  }
  if (found.empty()) {
    call.terminal->info() << "No version holds a path matching " << call.arguments[1] << ".\n";
    return 0;
  }
  for (const PathHistory& history : found) {
    out << history.path << "\n";
    std::vector<std::vector<std::string>> rows;
    for (const ContentRun& run : history.runs) {
      // The empty first cell sets the rows in under their path. The digest is cut to 12 characters
      // for reading, while the JSON form carries it whole; a run without a known size shows
      // "missing" here and null there.
      rows.push_back({"", versionRunText(run), run.digest.substr(0, 12),
                      run.sizeBytes ? DiskUsage{*run.sizeBytes, 0}.readable() : "missing"});
    }
    printTable(out, rows);
  }
  return 0;
}

}  // namespace kivo::cli
