/*
 * Serves the project tabs: version map geometry, goal lists and editing, file previews and notes.
 * Geometry, labels and date conversions are answered directly, while reading and writing stored
 * data goes to the runner with a script callback. Those closures own copies of their inputs and
 * share the services, so they do not refer back to this object. Goals travel as maps in both
 * directions, and goal_variant turns them into records where the engine needs them.
 */
#include "project_tabs_actions.h"

#include <QQmlEngine>

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "app/actions.h"
#include "core/support/byte_size_text.h"
#include "core/support/local_time.h"
#include "data/models/goal_counts.h"
#include "data/providers/model_variants.h"
#include "data/repositories/project_repository.h"
#include "domain/services/version_service.h"
#include "domain/workflows/file_browser.h"
#include "domain/workflows/goal_labels.h"
#include "domain/workflows/goal_save.h"
#include "goal_variant.h"
#include "input_error_text.h"
#include "version_map_layout.h"

namespace kivo {
namespace {

namespace map = version_map;

// The deadline picker reaches this far on either side of now.
constexpr std::chrono::seconds kDeadlineReach{315'360'000};  // 3650 days

// Keeps the order of the array, so the order of the enumeration tables is the order of the menu
// entries. The value is the stored name that goalView compares with and goal drafts carry; the
// label is for display only.
template <class Enum, std::size_t N>
QVariantList choices(const std::array<Enum, N>& values) {
  QVariantList list;
  for (const Enum value : values) {
    list.append(QVariantMap{{"value", toQString(name(value))}, {"label", toQString(label(value))}});
  }
  return list;
}

QVariantMap parts(const LocalDateTime& dateTime) {
  return {{"year", dateTime.year()}, {"month", dateTime.month()}, {"day", dateTime.day()}};
}

}  // namespace

ProjectTabsActions::ProjectTabsActions(Actions* runner, QObject* parent)
    : QObject(parent),
      runner_(runner),
      repository_(std::make_shared<const ProjectRepository>()),
      versions_(std::make_shared<const VersionService>()) {}

ProjectTabsActions::~ProjectTabsActions() = default;

ProjectTabsActions* ProjectTabsActions::create(QQmlEngine* qmlEngine, QJSEngine*) {
  return new ProjectTabsActions(Actions::of(qmlEngine));
}

// Hands the layout constants to the view, so that what it draws agrees with the positions computed
// by mapBoxX, mapLineEndX and mapCanvasWidth.
QVariantMap ProjectTabsActions::versionMap() const {
  return {
      {"spacing", map::kSpacing},
      {"margin", map::kMargin},
      {"boxWidth", map::kBoxWidth},
      {"boxHeight", map::kBoxHeight},
      {"canvasHeight", map::kCanvasHeight},
      {"lineStartX", map::kLineStartX},
      {"lineY", map::kLineY},
      {"lineWidth", map::kLineWidth},
      {"nodeX", map::kNodeX},
      {"nodeY", map::kNodeY},
      {"nodeSize", map::kNodeSize},
      {"activeNodeSize", map::kActiveNodeSize},
      {"nodeResizeMs", map::kNodeResizeMs},
      {"labelTop", map::kLabelTop},
      {"latestTop", map::kLatestTop},
      {"previewMinHeight", map::kPreviewMinHeight},
      {"previewMaxHeight", map::kPreviewMaxHeight},
      {"panelWidth", map::kPanelWidth},
      {"minScale", map::kMinScale},
      {"maxScale", map::kMaxScale},
      {"zoomInFactor", map::kZoomInFactor},
      {"zoomOutFactor", map::kZoomOutFactor},
  };
}

QVariantMap ProjectTabsActions::goalChoices() const {
  return {{"types", choices(kGoalTypes)}, {"priorities", choices(kGoalPriorities)}, {"statuses", choices(kGoalStatuses)}};
}

double ProjectTabsActions::mapCanvasWidth(double availableWidth, int count) const {
  return map::canvasWidth(availableWidth, count);
}

double ProjectTabsActions::mapBoxX(int index) const { return map::boxX(index); }

double ProjectTabsActions::mapLineEndX(int count) const { return map::lineEndX(count); }

double ProjectTabsActions::zoomedScale(double scale, double factor) const { return map::zoomedScale(scale, factor); }

double ProjectTabsActions::wheelZoomFactor(double angleDeltaY) const { return map::wheelZoomFactor(angleDeltaY); }

// Script numbers arrive as doubles; the cast drops any fraction, so 1023.9 is treated as 1023
// bytes.
QString ProjectTabsActions::byteSize(double bytes) const {
  return toQString(byteSizeText(static_cast<std::int64_t>(bytes)));
}

// Builds the visible rows and the counters in one pass. The open and completed counts cover every
// readable goal whatever the filters, and total is the size of the list passed in. With 5 goals of
// which 1 is unreadable and 2 match the filters, total is 5, the counts are taken over 4 and
// visible holds 2.
QVariantMap ProjectTabsActions::goalView(const QVariantList& goals, const QString& search, const QString& type,
                                         const QString& priority, const QString& status) const {
  const QString needle = search.toLower();
  // Read once, so that all goals are judged overdue against the same moment.
  const LocalDateTime now = LocalDateTime::now();
  std::vector<GoalModel> readable;
  QVariantList visible;
  for (const QVariant& item : goals) {
    QVariantMap goal = item.toMap();
    try {
      // Comes before the filters because the counters need the filtered-out goals too. A failed
      // conversion throws before anything is appended, so back() below is this goal.
      readable.push_back(goalFromVariant(goal));
    } catch (const std::exception&) {
      // Cell values come from stored records and always read back; a map
      // that does not is left out rather than shown half-labelled.
      continue;
    }
    const GoalModel& model = readable.back();
    // An empty filter lets everything through. The search ignores case and looks at the title
    // only, while the other three need the exact stored name.
    if (!needle.isEmpty() && !goal.value("title").toString().toLower().contains(needle)) continue;
    if (!type.isEmpty() && goal.value("type").toString() != type) continue;
    if (!priority.isEmpty() && goal.value("priority").toString() != priority) continue;
    if (!status.isEmpty() && goal.value("status").toString() != status) continue;
    // The labels are added to a copy of the map, so the list passed in stays unchanged.
    goal.insert("overdue", model.isOverdue(now));
    goal.insert("typeLabel", toQString(label(model.type)));
    goal.insert("priorityLabel", toQString(label(model.priority)));
    goal.insert("statusLabel", toQString(label(model.status)));
    visible.append(goal);
  }
  return {{"openCount", qint64{countWithStatus(readable, GoalStatus::open)}},
          {"completedCount", qint64{countWithStatus(readable, GoalStatus::completed)}},
          {"total", qint64{goals.size()}},
          {"visible", visible}};
}

QString ProjectTabsActions::goalTitleError(const QString& title) const {
  return inputErrorText([&] { checkGoalTitle(title.toStdString()); });
}

QString ProjectTabsActions::deadlineText(int year, int month, int day) const {
  return toDateText(LocalDateTime::fromParts(year, month, day));
}

// Text that does not parse gives null, not an exception, so the date picker can treat it as no
// date.
QVariant ProjectTabsActions::dateParts(const QString& isoText) const {
  const std::optional<LocalDateTime> dateTime = LocalDateTime::tryParse(isoText.toStdString());
  return dateTime ? QVariant(parts(*dateTime)) : nullVariant();
}

// All three dates derive from one reading of the clock, so today stays inside the range even if
// midnight passes during the call.
QVariantMap ProjectTabsActions::deadlineRange() const {
  const LocalDateTime now = LocalDateTime::now();
  return {{"first", parts(now - kDeadlineReach)}, {"last", parts(now + kDeadlineReach)}, {"today", parts(now)}};
}

void ProjectTabsActions::saveGoal(const QString& projectId, const QVariantMap& draft, const QVariant& existing,
                                  const QJSValue& callback) {
  // A script object arrives as a map; null (a new goal) as no map at all.
  const QVariant plain = existing.metaType() == QMetaType::fromType<QJSValue>()
                             ? existing.value<QJSValue>().toVariant()
                             : existing;
  // Anything that is not a map becomes an empty one here, and an empty map is what marks a new
  // goal in the closure.
  const QVariantMap before = plain.toMap();
  runner_->run(
      [repository = repository_, id = projectId.toStdString(), draft, before] {
        const std::optional<GoalModel> previous =
            before.isEmpty() ? std::nullopt : std::optional(goalFromVariant(before));
        // Both conversions take place inside the job, so a date that does not parse fails the save
        // before anything is written. The saved record is returned as a map, since it may differ
        // from the draft.
        const GoalSaveResult saved = kivo::saveGoal(*repository, id, goalDraftFromVariant(draft), previous);
        return QVariant(toVariant(saved.goal));
      },
      callback);
}

// Passes on only the version texts, in the order the service lists them; the rest of each record
// is dropped.
void ProjectTabsActions::listVersions(const QString& projectId, const QJSValue& callback) const {
  runner_->run(
      [versions = versions_, id = projectId.toStdString()] {
        QStringList texts;
        for (const VersionModel& record : versions->listVersions(id)) texts.append(toQString(record.version));
        return QVariant(texts);
      },
      callback);
}

// An empty version text becomes no version at all, so the preview is asked about the working
// folder's file. The folder is passed in both cases.
void ProjectTabsActions::previewFile(const QString& projectId, const QString& workingFolder, const QString& version,
                                     const QString& path, const QJSValue& callback) const {
  runner_->run(
      [id = projectId.toStdString(), folder = std::filesystem::path(workingFolder.toStdString()),
       chosen = version.isEmpty() ? std::nullopt : std::optional(version.toStdString()), file = path.toStdString()] {
        const FilePreview preview = previewBrowsedFile(id, folder, chosen, file);
        // Text and message are separate keys, and one without a value arrives as null, so an empty
        // file is not confused with a missing preview.
        return QVariant(QVariantMap{{"text", textOrNull(preview.text)}, {"message", textOrNull(preview.message)}});
      },
      callback);
}

// The text is stored as typed, with no trimming or check here, and an empty text is passed on like
// any other.
void ProjectTabsActions::saveNotes(const QString& projectId, const QString& text, const QJSValue& callback) const {
  runner_->run(
      [repository = repository_, id = projectId.toStdString(), content = text.toStdString()] {
        repository->saveNotes(id, content);
        return QVariant();
      },
      callback);
}

}  // namespace kivo
