/*
 * Serves the tabs of the project screen: version map geometry, goals, notes, file previews and
 * file history. Map and date methods answer at once by forwarding to plain functions, while
 * methods with a callback give the runner a lambda holding copies of its inputs. The lambdas turn
 * domain records into lists and maps that QML can read, with null or empty text standing for a
 * missing value. Some results are meant to fit a later call, such as a history row whose versions
 * select the diff to show. Saving a goal or notes also names the change scope and project for the
 * runner.
 */
#include "project_tabs_actions.h"

#include <QQmlEngine>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "core/support/byte_size_text.h"
#include "core/support/errors.h"
#include "core/support/local_time.h"
#include "data/models/goal_counts.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "display_text.h"
#include "domain/services/version_catalogue.h"
#include "domain/workflows/file_browser.h"
#include "domain/workflows/file_history.h"
#include "domain/workflows/goal_labels.h"
#include "domain/workflows/goal_save.h"
#include "domain/workflows/notes_save.h"
#include "domain/workflows/version_search.h"
#include "goal_variant.h"
#include "input_error_text.h"
#include "version_map_layout.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"
#include "desktop/providers/engine_texts.h"

namespace kivo {
namespace {

namespace map = version_map;

// The deadline picker reaches this far on either side of now.
constexpr std::chrono::seconds kDeadlineReach{315'360'000};  // 3650 days

// Each entry pairs the name used in data with a translated label for display. Code should compare
// `value`, since `label` changes with the language. The order is that of the array.
template <class Enum, std::size_t N>
QVariantList choices(const std::array<Enum, N>& values) {
  QVariantList list;
  for (const Enum value : values) {
    list.append(QVariantMap{{"value", toQString(name(value))}, {"label", engineText(label(value))}});
  }
  return list;
}

// Carries only the calendar date; the time of day is dropped.
QVariantMap parts(const LocalDateTime& dateTime) {
  return {{"year", dateTime.year()}, {"month", dateTime.month()}, {"day", dateTime.day()}};
}

}  // namespace

ProjectTabsActions::ProjectTabsActions(Actions* runner, QObject* parent)
    : QObject(parent),
      runner_(runner),
      repository_(std::make_shared<const ProjectRepository>(appVault())),
      versions_(std::make_shared<const SnapshotSettings>(appVault())) {}

ProjectTabsActions::~ProjectTabsActions() = default;

ProjectTabsActions* ProjectTabsActions::create(QQmlEngine* qmlEngine, QJSEngine*) {
  return new ProjectTabsActions(Actions::of(qmlEngine));
}

// Hands QML the same constants that the layout functions use, so drawing and hit testing agree. A
// size written directly in QML would drift from the calculations when the constant changes.
QVariantMap ProjectTabsActions::versionMap() const {
  return {
      {"spacing", map::kSpacing},
      {"lineWidth", map::kLineWidth},
      {"nodeSize", map::kNodeSize},
      {"activeNodeSize", map::kActiveNodeSize},
      {"nodeResizeMs", map::kNodeResizeMs},
      {"hitHalfWidth", map::kHitHalfWidth},
      {"previewMinHeight", map::kPreviewMinHeight},
      {"previewMaxHeight", map::kPreviewMaxHeight},
      {"cardWidth", map::kCardWidth},
      {"panelWidth", map::kPanelWidth},
      {"panelGap", map::kPanelGap},
      {"minScale", map::kMinScale},
      {"maxScale", map::kMaxScale},
      {"zoomInFactor", map::kZoomInFactor},
      {"zoomOutFactor", map::kZoomOutFactor},
  };
}

QVariantMap ProjectTabsActions::goalChoices() const {
  return {{"types", choices(kGoalTypes)}, {"priorities", choices(kGoalPriorities)}, {"statuses", choices(kGoalStatuses)}};
}

// The map methods from here on keep no view state: scale, offset, width and count come in with
// each call. The caller must therefore pass the same scale to related calls, or a node's position
// and the index found under the pointer will not match.
double ProjectTabsActions::mapNodeX(int index, double scale) const { return map::nodeX(index, scale); }

double ProjectTabsActions::mapNodeSize(double scale) const { return map::nodeSize(scale); }

double ProjectTabsActions::mapFitScale(double viewWidth, int count) const { return map::fitScale(viewWidth, count); }

double ProjectTabsActions::zoomedScale(double scale, double factor) const { return map::zoomedScale(scale, factor); }

double ProjectTabsActions::wheelZoomFactor(double angleDeltaY) const { return map::wheelZoomFactor(angleDeltaY); }

int ProjectTabsActions::mapIndexAt(double x, double scale, int count) const { return map::indexAt(x, scale, count); }

double ProjectTabsActions::mapNewestEndOffset(double viewWidth, double scale, int count) const {
  return map::newestEndOffset(viewWidth, scale, count);
}

double ProjectTabsActions::mapKeptOffset(double offset, double viewWidth, double scale, int count) const {
  return map::keptOffset(offset, viewWidth, scale, count);
}

double ProjectTabsActions::mapOffsetShowing(int index, double offset, double viewWidth, double scale) const {
  return map::offsetShowing(index, offset, viewWidth, scale);
}

double ProjectTabsActions::mapOffsetCentring(int index, double viewWidth, double scale) const {
  return map::offsetCentring(index, viewWidth, scale);
}

// Copies `wanted` into plain ints in the order given before asking the layout which indices get a
// label. QVariant::toInt() gives 0 for a value it cannot convert, so such an entry would stand for
// the first node.
QVariantList ProjectTabsActions::mapLabelledIndices(int count, double scale, double labelWidth,
                                                    const QVariantList& wanted) const {
  std::vector<int> first;
  first.reserve(static_cast<std::size_t>(wanted.size()));
  for (const QVariant& index : wanted) first.push_back(index.toInt());
  QVariantList indices;
  for (int index : map::labelledIndices(count, scale, labelWidth, first)) indices.append(index);
  return indices;
}

// Qt's point and sizes are split into plain numbers because the layout code has its own Point
// type; the argument order is pointer, card, area, each horizontal value first.
QPointF ProjectTabsActions::mapHoverCardPosition(QPointF pointer, QSizeF card, QSizeF area) const {
  const map::Point at =
      map::hoverCardPosition(pointer.x(), pointer.y(), card.width(), card.height(), area.width(), area.height());
  return {at.x, at.y};
}

// The size arrives as a double because a QML int has 32 bits and could not hold a file above 2
// GiB. The cast drops any fraction, so 1536.9 is shown as 1536 bytes would be; whole numbers are
// exact up to 2^53.
QString ProjectTabsActions::byteSize(double bytes) const {
  return toQString(byteSizeText(static_cast<std::int64_t>(bytes)));
}

QString ProjectTabsActions::goalTitleError(const QString& title) const {
  return inputErrorText([&] { checkGoalTitle(title.toStdString()); });
}

QString ProjectTabsActions::deadlineText(int year, int month, int day) const {
  return toDateText(LocalDateTime::fromParts(year, month, day));
}

// Text that does not parse gives null, not an empty map, so QML can test the result directly.
QVariant ProjectTabsActions::dateParts(const QString& isoText) const {
  const std::optional<LocalDateTime> dateTime = LocalDateTime::tryParse(isoText.toStdString());
  return dateTime ? QVariant(parts(*dateTime)) : nullVariant();
}

// The clock is read once, so the three dates belong together even when the call falls at midnight.
// The reach is 315,360,000 s / 86,400 s = 3650 days, which is ten years without their leap days,
// so the limits lie a few days inside the same date ten years away.
QVariantMap ProjectTabsActions::deadlineRange() const {
  const LocalDateTime now = LocalDateTime::now();
  return {{"first", parts(now - kDeadlineReach)}, {"last", parts(now + kDeadlineReach)}, {"today", parts(now)}};
}

void ProjectTabsActions::saveGoal(const QString& projectId, const QVariantMap& draft, const QString& goalId,
                                  const QJSValue& callback) {
  runner_->run(
      [repository = repository_, id = projectId.toStdString(), draft, goalId = goalId.toStdString()] {
        std::optional<GoalModel> previous;
        // An empty id means a new goal, and `previous` stays unset. With an id, the stored goals
        // are read again on the worker, so the save starts from the current record and not from
        // what the form loaded.
        if (!goalId.empty()) {
          for (GoalModel& goal : repository->loadGoals(id)) {
            // The loop runs on after a match, so if two goals had the same id the last one would
            // be used.
            if (goal.id == goalId) previous = std::move(goal);
          }
          // Without this check, editing a goal that was removed in the meantime would reach the
          // save with no previous record, exactly like a new goal.
          if (!previous) throw StateError("The goal no longer exists.");
        }
        const GoalSaveResult saved = kivo::saveGoal(*repository, id, goalDraftFromVariant(draft), previous);
        return QVariant(toQString(saved.goal.id));
      },
      callback, ChangeScope::project, projectId);
}

// Passes on only the version names, in the order the catalogue lists them, for callers that need
// no other details.
void ProjectTabsActions::listVersions(const QString& projectId, const QJSValue& callback) const {
  runner_->run(
      [versions = versions_, id = projectId.toStdString()] {
        QStringList texts;
        for (const VersionModel& record : VersionCatalogue(*versions).listVersionSummaries(id)) {
          texts.append(toQString(record.version));
        }
        return QVariant(texts);
      },
      callback);
}

void ProjectTabsActions::previewFile(const QString& projectId, const QString& workingFolder, const QString& version,
                                     const QString& path, const QJSValue& callback) const {
  // An empty `version` becomes an unset `chosen`, which keeps "no version selected" apart from a
  // version name.
  runner_->run(
      [id = projectId.toStdString(), folder = std::filesystem::path(workingFolder.toStdString()),
       chosen = version.isEmpty() ? std::nullopt : std::optional(version.toStdString()), file = path.toStdString()] {
        const FilePreview preview = previewBrowsedFile(appVault().paths(), id, folder, chosen, file);
        // Null text and empty text differ: an unset preview text gives null, while a text of
        // length zero stays a string. Line ends are unified only for display; nothing is written
        // back.
        const QVariant text = preview.text ? QVariant(withUnixLineEnds(toQString(*preview.text))) : nullVariant();
        return QVariant(QVariantMap{{"text", text}, {"message", textOrNull(preview.message)}});
      },
      callback);
}

// Flattens the nested result into one list for a single view: each path gives a "path" row
// followed by one "run" row for each of its content runs. A path with two runs therefore takes
// three rows, and `kind` tells QML which keys a row has.
void ProjectTabsActions::findAcrossVersions(const QString& projectId, const QString& pattern,
                                            const QJSValue& callback) const {
  runner_->run(
      [versions = versions_, id = projectId.toStdString(), pattern = pattern.toStdString()] {
        ProjectModel project;
        project.id = id;
        QVariantList rows;
        for (const PathHistory& history : kivo::findAcrossVersions(*versions, project, pattern)) {
          const QString path = toQString(history.path);
          rows.append(QVariantMap{{"kind", "path"}, {"path", path}});
          for (const ContentRun& run : history.runs) {
            // A run without a size is shown as "missing"; a size of 0 is still a size and is
            // formatted as such.
            const QString size = run.sizeBytes ? toQString(byteSizeText(*run.sizeBytes)) : "missing";
            // The row's version is the first of the run, so `run.versions` must not be empty. The
            // detail shows the first 12 characters of the digest, enough to compare runs by eye;
            // substr accepts a shorter digest.
            rows.append(QVariantMap{{"kind", "run"},
                                    {"path", path},
                                    {"version", toQString(run.versions.front())},
                                    {"text", toQString(versionRunText(run))},
                                    {"detail", size + " \u00b7 " + toQString(run.digest.substr(0, 12))}});
          }
        }
        return QVariant(rows);
      },
      callback);
}

void ProjectTabsActions::fileHistory(const QString& projectId, const QString& path, const QJSValue& callback) const {
  runner_->run(
      [versions = versions_, id = projectId.toStdString(), file = path.toStdString()] {
        ProjectModel project;
        project.id = id;
        QVariantList rows;
        for (const FileVersionChange& change : kivo::fileHistory(*versions, project, file)) {
          // A change with no previous version gives empty text for `previous`. fileChangeDiff
          // reads empty text as unset again, so both version fields of a row can be passed to it
          // unchanged.
          rows.append(QVariantMap{{"version", toQString(change.version)},
                                  {"previous", toQString(change.previous.value_or(""))},
                                  {"change", toQString(std::string(name(change.change)))},
                                  {"message", toQString(change.message)},
                                  {"createdAt", toQString(change.createdAt.toIso())}});
        }
        return QVariant(rows);
      },
      callback);
}

// Rebuilds the change from the two version names alone; its other fields keep their defaults, so
// kivo::fileChangeDiff is given no change kind or message from the row.
void ProjectTabsActions::fileChangeDiff(const QString& projectId, const QString& path, const QString& version,
                                        const QString& previous, const QJSValue& callback) const {
  runner_->run(
      [versions = versions_, id = projectId.toStdString(), file = path.toStdString(),
       change = FileVersionChange{.version = version.toStdString(),
                                  .previous = previous.isEmpty() ? std::nullopt
                                                                 : std::optional(previous.toStdString())}] {
        ProjectModel project;
        project.id = id;
        const FileDiff diff = kivo::fileChangeDiff(*versions, project, change, file);
        // The diff's headings name the older state first, then the newer one; with no previous
        // version the older state is given an empty name.
        return QVariant(toQString(unifiedDiffText(diff, ComparedState::ofVersion(change.previous.value_or("")),
                                                  ComparedState::ofVersion(change.version))));
      },
      callback);
}

void ProjectTabsActions::saveNotes(const QString& projectId, const QString& loaded, const QString& text,
                                   const QJSValue& callback) const {
  runner_->run(
      [repository = repository_, id = projectId.toStdString(), base = loaded.toStdString(),
       content = text.toStdString()] {
        // `base` is the text the editor loaded and `content` the text to store. An outcome that
        // was not saved is still an ordinary result, not an error, so the callback must look at
        // `saved` even when its error is empty; `current` comes back in both cases.
        const NotesSave outcome = saveNotesUnlessChanged(*repository, id, base, content);
        return QVariant(QVariantMap{{"saved", outcome.saved}, {"current", toQString(outcome.current)}});
      },
      callback, ChangeScope::notes, projectId);
}

}  // namespace kivo
