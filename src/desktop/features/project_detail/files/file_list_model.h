#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "desktop/providers/newest_load.h"

namespace kivo {

class Actions;

// The file list of the files tab: the relative paths of either the working
// folder or one stored version, sorted by character code. It holds both
// lists and shows one of them; each is listed on a worker thread and replaced
// as a whole (a model reset), so 50,000 paths arrive in one step.
//
// Only the newest request's result is taken (NewestLoad): after a quick switch between
// versions the list always belongs to the last choice. A failed listing
// keeps the list's previous contents and is not reported. Listings run
// through Actions::run (the QML engine's Actions when made by QML).
//
// With `showIgnored`, the working folder's list holds the files its ignore
// rules leave out too, marked by the `ignored` role.
//
// Roles: `path` (also the display role), `ignored`. Interface thread only.
class FileListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  // A listing runs.
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  // The next listing of the working folder holds its ignored files too.
  Q_PROPERTY(bool showIgnored READ showIgnored WRITE setShowIgnored NOTIFY showIgnoredChanged)

 public:
  enum Role { PathRole = Qt::UserRole + 1, IgnoredRole };

  explicit FileListModel(QObject* parent = nullptr);
  // `runner` runs the listings and must outlive this object.
  explicit FileListModel(Actions* runner, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return static_cast<int>(shown().size()); }
  bool loading() const { return listing_.running(); }
  bool showIgnored() const { return showIgnored_; }
  void setShowIgnored(bool show);

  // Shows the working folder's list, then lists `workingFolder` anew (its
  // non-ignored regular files, or all of them with `showIgnored`); on success the working list becomes that
  // listing and the version list is emptied.
  Q_INVOKABLE void showWorkingFiles(const QString& workingFolder);
  // Shows the version list, then replaces it by the paths recorded in
  // `version` of the project (none when the version has no record).
  Q_INVOKABLE void showVersionFiles(const QString& projectId, const QString& version);
  // The path at `row`, or empty.
  Q_INVOKABLE QString pathAt(int row) const;

 signals:
  void countChanged();
  void loadingChanged();
  void showIgnoredChanged();

 private:
  // The paths, and those of them that are ignored.
  using Listing = std::function<QVariantList()>;

  const QStringList& shown() const { return showsVersion_ ? versionFiles_ : workingFiles_; }
  // Switches the shown list, then runs `listing` on a worker; finish() takes
  // its result when it is still the newest request.
  void request(bool showsVersion, Listing listing);
  void finish(bool ok, const QStringList& paths, const QStringList& ignored);
  // Applies `change` to what is shown, as one model reset.
  void replaceShown(const std::function<void()>& change);

  QStringList workingFiles_;
  QStringList versionFiles_;
  QSet<QString> ignoredFiles_;  // of the working list
  bool showsVersion_ = false;
  bool showIgnored_ = false;
  NewestLoad listing_;
  QPointer<Actions> runner_;
};

}  // namespace kivo
