#pragma once

// QML singleton `TestProjects` (import KivoTest): builds projects in the
// temporary home's vault with the engine's own workflows, as the app would,
// edits their working folders, and reads back what the app stored.
// Working folders live in "work/" below the home. Synchronous; tests only.

#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <string>
#include <vector>

#include "core/filesystem/directory_watcher.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/json.h"
#include "core/support/local_time.h"
#include "core/support/uuid.h"
#include "data/models/semantic_version.h"
#include "data/repositories/project_repository.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/project_tools_service.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/version_catalogue.h"
#include "domain/workflows/commit.h"
#include "desktop/app/app_vault.h"
#include "domain/workflows/create_project.h"

namespace kivo::test {

class TestProjects : public QObject {
  Q_OBJECT

 public:
  // Empties the vault's project list and every working folder.
  Q_INVOKABLE void reset() const {
    QDir(QString::fromStdString(kivo::appVault().paths().getProjectsDir().string())).removeRecursively();
    QFile::remove(QString::fromStdString(kivo::appVault().paths().getIndexFile().string()));
    QDir(workRoot()).removeRecursively();
  }

  // The path of working folder `name` (made when missing).
  Q_INVOKABLE QString folder(const QString& name) const {
    const QString path = QDir(workRoot()).filePath(name);
    QDir().mkpath(path);
    return path;
  }

  // A fresh working folder `name` holding `files` (relative path -> text;
  // "readme.txt" holding the name when none are given), registered as a
  // project with its first snapshot. `options` may give "version" (of the
  // first snapshot, "1.0.0" when absent), "description", "tags"
  // (comma-separated), "goals" (a list of {"status", "dueInDays"}; a negative
  // day count makes an active goal overdue) and "uncommitted" (adds
  // "draft.txt" after the first snapshot). Returns the stored record as the
  // screens see it (goals are stored after it, so its goal counts are zero).
  Q_INVOKABLE QVariantMap create(const QString& name, const QVariantMap& files = {},
                                 const QVariantMap& options = {}) const {
    const QString path = QDir(workRoot()).filePath(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    if (files.isEmpty()) write(path, QStringLiteral("readme.txt"), name);
    for (auto it = files.begin(); it != files.end(); ++it) write(path, it.key(), it.value().toString());
    const ProjectModel project =
        createProject(repository_, versions_,
                      {.name = name.toStdString(),
                       .description = options.value("description").toString().toStdString(),
                       .location = path.toStdString(),
                       .initialVersion = options.value("version", QStringLiteral("1.0.0")).toString().toStdString(),
                       .tags = options.value("tags").toString().toStdString()});
    const std::vector<GoalModel> goals = goalsFrom(options.value("goals").toList());
    if (!goals.empty()) repository_.saveGoals(project.id, goals);
    if (options.value("uncommitted").toBool()) write(path, QStringLiteral("draft.txt"), QStringLiteral("new"));
    return toVariant(project);
  }

  // Writes `text` to `relativePath` below `folder` (a working folder or the
  // vault root), making its directories.
  Q_INVOKABLE void write(const QString& folder, const QString& relativePath, const QString& text) const {
    const QString path = QDir(folder).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
  }

  Q_INVOKABLE void remove(const QString& folder, const QString& relativePath) const {
    if (!QFile::remove(QDir(folder).filePath(relativePath))) qFatal("cannot remove %s", qPrintable(relativePath));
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

  // Replaces the project's notes as kivo-cli does.
  Q_INVOKABLE void setNotes(const QString& id, const QString& text) const {
    repository_.saveNotes(id.toStdString(), text.toStdString());
  }

  // Runs the built kivo-cli with `arguments` on this home's vault, as a
  // second process beside the screens; returns its exit code (-1 when it
  // did not finish within 30 s).
  Q_INVOKABLE int runCli(const QStringList& arguments) const {
    QProcess cli;
    cli.start(QStringLiteral(KIVO_CLI_PATH), arguments);
    if (!cli.waitForFinished(30000)) return -1;
    return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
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
        kivo::appVault().paths().getVersionFilesDir(id.toStdString(), version.toStdString()).string()) + "/" + relativePath);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    if (!file.open(QIODevice::Append)) qFatal("cannot damage %s", qPrintable(file.fileName()));
    file.write("!");
  }

  // The problems of the project's integrity check.
  Q_INVOKABLE QStringList integrityProblems(const QString& id) const {
    QStringList problems;
    for (const std::string& problem : SnapshotIntegrity(versions_).verifyIntegrity(id.toStdString()).problems) {
      problems.append(toQString(problem));
    }
    return problems;
  }

  // Writes the export archive of project `id` to `archivePath`.
  Q_INVOKABLE void exportProject(const QString& id, const QString& archivePath) const {
    ProjectToolsService(kivo::appVault()).exportVaultProject(id.toStdString(), archivePath.toStdString());
  }

  // The stored record, or null.
  Q_INVOKABLE QVariant project(const QString& id) const { return toVariant(repository_.loadProject(id.toStdString())); }
  Q_INVOKABLE QVariantList versions(const QString& id) const {
    return toVariantList(VersionCatalogue(versions_).listVersions(id.toStdString()));
  }
  // The goals and (newest first) the history entries in their stored form.
  Q_INVOKABLE QVariantList goals(const QString& id) const { return stored(repository_.loadGoals(id.toStdString())); }
  Q_INVOKABLE QVariantList history(const QString& id) const {
    return stored(repository_.loadHistory(id.toStdString(), 100));
  }

 private:
  static QString workRoot() { return QDir(qEnvironmentVariable("HOME")).filePath("work"); }

  // Goals "Goal 1", "Goal 2", … of the given {"status", "dueInDays"} entries.
  static std::vector<GoalModel> goalsFrom(const QVariantList& entries) {
    const LocalDateTime now = LocalDateTime::now();
    std::vector<GoalModel> goals;
    for (const QVariant& item : entries) {
      const QVariantMap entry = item.toMap();
      GoalModel goal;
      goal.id = uuidV4();
      goal.title = "Goal " + std::to_string(goals.size() + 1);
      goal.status = goalStatusFromName(entry.value("status", "open").toString().toStdString());
      goal.createdAt = now;
      if (entry.contains("dueInDays")) goal.deadline = now.startOfDay() + std::chrono::days(entry.value("dueInDays").toInt());
      if (goal.status == GoalStatus::completed) goal.completedAt = now;
      goals.push_back(goal);
    }
    return goals;
  }

  template <class Record>
  static QVariantList stored(const std::vector<Record>& records) {
    QVariantList list;
    for (const Record& record : records) list.append(toVariant(record.toJson()));
    return list;
  }

  ProjectRepository repository_{kivo::appVault()};
  SnapshotSettings versions_{kivo::appVault()};
};

}  // namespace kivo::test
