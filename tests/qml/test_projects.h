#pragma once

// QML singleton `TestProjects` (import KivoTest): builds projects in the
// temporary home's vault with the engine's own workflows, edits their working
// folders, and reads back what the app stored. Synchronous; tests only.

#include <QDir>
#include <QFile>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <string>

#include "core/filesystem/directory_watcher.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/local_time.h"
#include "core/support/uuid.h"
#include "data/models/semantic_version.h"
#include "data/providers/model_variants.h"
#include "data/repositories/project_repository.h"
#include "domain/services/version_service.h"
#include "domain/workflows/commit.h"
#include "domain/workflows/create_project.h"

namespace kivo::test {

class TestProjects : public QObject {
  Q_OBJECT

 public:
  // A working folder "work/<name>" in the home holding `files` (relative path
  // -> text), registered as a project with its first snapshot. Returns the
  // stored record as the screens see it.
  Q_INVOKABLE QVariantMap create(const QString& name, const QVariantMap& files,
                                 const QString& version = QStringLiteral("1.0.0")) const {
    const QString folder = QDir(qEnvironmentVariable("HOME")).filePath("work/" + name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (auto it = files.begin(); it != files.end(); ++it) write(folder, it.key(), it.value().toString());
    return toVariant(createProject(repository_, versions_,
                                   {.name = name.toStdString(), .location = folder.toStdString(),
                                    .initialVersion = version.toStdString()}));
  }

  // Writes `text` to `relativePath` in the working folder `folder`.
  Q_INVOKABLE void write(const QString& folder, const QString& relativePath, const QString& text) const {
    const QString path = QDir(folder).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
  }

  Q_INVOKABLE QString read(const QString& folder, const QString& relativePath) const {
    QFile file(QDir(folder).filePath(relativePath));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  Q_INVOKABLE bool exists(const QString& folder, const QString& relativePath) const {
    return QFileInfo::exists(QDir(folder).filePath(relativePath));
  }

  // Commits every change of the project's working folder; returns the new version.
  Q_INVOKABLE QString commit(const QString& id, const QString& message,
                             const QString& bump = QStringLiteral("patch")) const {
    const CommitRequest request{.message = message.toStdString(),
                                .bump = versionBumpFromName(bump.toStdString()).value_or(VersionBump::patch)};
    return toQString(commitChanges(repository_, versions_, id.toStdString(), request)
                         .version.version);
  }

  // Appends an open goal; returns its id.
  Q_INVOKABLE QString addGoal(const QString& id, const QString& title, const QString& type,
                              const QString& priority) const {
    std::vector<GoalModel> goals = repository_.loadGoals(id.toStdString());
    GoalModel goal;
    goal.id = uuidV4();
    goal.title = title.toStdString();
    goal.type = goalTypeFromName(type.toStdString());
    goal.priority = goalPriorityFromName(priority.toStdString());
    goal.createdAt = LocalDateTime::now();
    goals.push_back(goal);
    repository_.saveGoals(id.toStdString(), goals);
    return toQString(goal.id);
  }

  // Stores the project's record with `hasUncommittedChanges` set to `flag`.
  Q_INVOKABLE void setUncommitted(const QString& id, bool flag) const {
    repository_.updateProject(repository_.loadProject(id.toStdString())->copyWith({.hasUncommittedChanges = flag}));
  }

  // Watchers started from now on act as if the platform allowed `count`
  // watches each; 0 restores the platform's own limits.
  Q_INVOKABLE void limitWatches(int count) const {
    DirectoryWatcher::setWatchLimitForTesting(static_cast<std::size_t>(count));
  }

  // Appends a byte to the stored file `relativePath` of `version`, as an
  // editor that ignores its read-only mode would; every version sharing the
  // file is damaged with it.
  Q_INVOKABLE void damageStoredFile(const QString& id, const QString& version, const QString& relativePath) const {
    QFile file(QString::fromStdString(
        VaultPaths::getVersionFilesDir(id.toStdString(), version.toStdString()).string()) + "/" + relativePath);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    if (!file.open(QIODevice::Append)) qFatal("cannot damage %s", qPrintable(file.fileName()));
    file.write("!");
  }

  // The problems of the project's integrity check.
  Q_INVOKABLE QStringList integrityProblems(const QString& id) const {
    QStringList problems;
    for (const std::string& problem : versions_.verifyIntegrity(id.toStdString()).problems) {
      problems.append(toQString(problem));
    }
    return problems;
  }

  // The stored record, or null.
  Q_INVOKABLE QVariant project(const QString& id) const { return toVariant(repository_.loadProject(id.toStdString())); }
  Q_INVOKABLE QVariantList versions(const QString& id) const {
    return toVariantList(versions_.listVersions(id.toStdString()));
  }
  // The goals and (newest first) the history entries in their stored form.
  Q_INVOKABLE QVariantList goals(const QString& id) const { return stored(repository_.loadGoals(id.toStdString())); }
  Q_INVOKABLE QVariantList history(const QString& id) const {
    return stored(repository_.loadHistory(id.toStdString(), 100));
  }

 private:
  template <class Record>
  static QVariantList stored(const std::vector<Record>& records) {
    QVariantList list;
    for (const Record& record : records) list.append(toVariant(record.toJson()));
    return list;
  }

  ProjectRepository repository_;
  VersionService versions_;
};

}  // namespace kivo::test
