#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace kivo {

class Actions;
class ProjectRepository;
struct SnapshotSettings;

// The rules and workflows of the project screen's tabs (version map, goals,
// files, notes), as the QML singleton `ProjectTabsActions`.
//
// Methods that take a `callback` run their work on a worker through
// Actions::run and call `callback(error, result)` on the interface thread,
// with `error` the display text of a failure or empty. The other methods are
// pure and answer at once.
//
// Interface thread only. One instance per QML engine, owned by the engine.
class ProjectTabsActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The version map's geometry and view limits: spacing, lineWidth,
  // nodeSize, activeNodeSize, nodeResizeMs, hitHalfWidth, previewMinHeight,
  // previewMaxHeight, cardWidth, panelWidth, panelGap, minScale, maxScale,
  // zoomInFactor, zoomOutFactor.
  Q_PROPERTY(QVariantMap versionMap READ versionMap CONSTANT)
  // The goal enumerations in menu order: { types, priorities, statuses },
  // each a list of { value (stored name), label }.
  Q_PROPERTY(QVariantMap goalChoices READ goalChoices CONSTANT)

 public:
  // `runner` must outlive this object.
  explicit ProjectTabsActions(Actions* runner, QObject* parent = nullptr);
  ~ProjectTabsActions() override;
  static ProjectTabsActions* create(QQmlEngine* qmlEngine, QJSEngine* engine);

  QVariantMap versionMap() const;
  QVariantMap goalChoices() const;

  // --- Version map (pure) ---

  // See version_map_layout.h: a node's centre on the line and resting
  // size, the scale that fits every version, the version under a pointer.
  Q_INVOKABLE double mapNodeX(int index, double scale) const;
  Q_INVOKABLE double mapNodeSize(double scale) const;
  Q_INVOKABLE double mapFitScale(double viewWidth, int count) const;
  Q_INVOKABLE int mapIndexAt(double x, double scale, int count) const;
  // The scale after one zoom step by `factor`, within the view limits.
  Q_INVOKABLE double zoomedScale(double scale, double factor) const;
  // The zoom factor of one wheel step with the event's vertical angle delta.
  Q_INVOKABLE double wheelZoomFactor(double angleDeltaY) const;
  // Pan offsets: the newest end in view, some node kept in view, node
  // `index` in view or centred.
  Q_INVOKABLE double mapNewestEndOffset(double viewWidth, double scale, int count) const;
  Q_INVOKABLE double mapKeptOffset(double offset, double viewWidth, double scale, int count) const;
  Q_INVOKABLE double mapOffsetShowing(int index, double offset, double viewWidth, double scale) const;
  Q_INVOKABLE double mapOffsetCentring(int index, double viewWidth, double scale) const;
  // The versions whose labels show, ascending; `wanted` (indices) first.
  Q_INVOKABLE QVariantList mapLabelledIndices(int count, double scale, double labelWidth,
                                              const QVariantList& wanted) const;
  // Where the hover card goes for a pointer in the map's visible area.
  Q_INVOKABLE QPointF mapHoverCardPosition(QPointF pointer, QSizeF card, QSizeF area) const;
  // "1023 B", "1.0 KB", "1024.0 KB", "1.0 MB", "1.0 GB".
  Q_INVOKABLE QString byteSize(double bytes) const;

  // --- Goals (pure) ---

  // "A goal title is required." when `title` is blank, else empty.
  Q_INVOKABLE QString goalTitleError(const QString& title) const;
  // The stored text of a deadline picked as that day (local midnight).
  Q_INVOKABLE QString deadlineText(int year, int month, int day) const;
  // { year, month (1–12), day } of an ISO-8601 date text, or null.
  Q_INVOKABLE QVariant dateParts(const QString& isoText) const;
  // The deadline picker's bounds around now: { first, last, today }, each
  // { year, month, day }; first and last are 3650 days before and after now.
  Q_INVOKABLE QVariantMap deadlineRange() const;

  // Saves the editor's `draft` ({ title, description, type, priority,
  // status, deadline }) as a new goal when `goalId` is empty, else as an
  // edit of the stored goal of that id, and appends its history entry; the
  // project's cells reload. Result: the saved goal's id. Errors: "A goal
  // title is required." for a blank title, "Bad state: The goal no longer
  // exists." when no stored goal has `goalId`, else the repository's.
  Q_INVOKABLE void saveGoal(const QString& projectId, const QVariantMap& draft, const QString& goalId,
                            const QJSValue& callback);

  // --- Files ---

  // The project's version texts, ascending.
  Q_INVOKABLE void listVersions(const QString& projectId, const QJSValue& callback) const;
  // The preview of `path` in the working folder (empty `version`) or in the
  // stored files of `version`. Result: { text, message }, exactly one of
  // them text and the other null; never an error.
  Q_INVOKABLE void previewFile(const QString& projectId, const QString& workingFolder, const QString& version,
                               const QString& path, const QJSValue& callback) const;

  // The versions in which the paths matching `pattern` (a path or a glob)
  // appeared or changed, as rows to list: { kind: "path", path } for each
  // path, sorted, then under it one { kind: "run", path, version: the first
  // of the run, text: "v1.0.0 – v1.0.3 (4 versions)", detail: size and
  // digest prefix } for each stretch of versions with the same content.
  // Errors: "Enter a path or a pattern." and the catalogue's.
  Q_INVOKABLE void findAcrossVersions(const QString& projectId, const QString& pattern,
                                      const QJSValue& callback) const;

  // The versions that changed the file `path` (fileHistory), newest first, as
  // { version, previous (the version before it, "" for the first),
  // change ("added", "modified" or "deleted"), message, createdAt (ISO text) }.
  // Errors: the path's and the catalogue's.
  Q_INVOKABLE void fileHistory(const QString& projectId, const QString& path, const QJSValue& callback) const;
  // The unified diff text of the change `version` made to `path` against
  // `previous` (empty: the first version, compared with no copy).
  Q_INVOKABLE void fileChangeDiff(const QString& projectId, const QString& path, const QString& version,
                                  const QString& previous, const QJSValue& callback) const;

  // --- Notes ---

  // Replaces the project's notes file with `text` unless it no longer holds
  // `loaded`, the text the editor started from (saveNotesUnlessChanged);
  // gives { saved, current: the notes as stored now }. The notes cell reloads.
  Q_INVOKABLE void saveNotes(const QString& projectId, const QString& loaded, const QString& text,
                             const QJSValue& callback) const;

 private:
  Actions* runner_;
  std::shared_ptr<const ProjectRepository> repository_;
  std::shared_ptr<const SnapshotSettings> versions_;
};

}  // namespace kivo
