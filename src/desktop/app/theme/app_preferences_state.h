#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "data/models/app_preferences.h"

class QQmlEngine;
class QJSEngine;

namespace kivo {

// The shared preferences cell: the appearance in force, read by the theme and
// the root window and replaced by the settings screen. Values reach QML as the
// stored names ("dark", "ocean", "mono"). Interface thread only; saving runs
// on its own worker thread.
class AppPreferencesState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString themeMode READ themeMode NOTIFY preferencesChanged)
  Q_PROPERTY(QString colorTheme READ colorTheme NOTIFY preferencesChanged)
  Q_PROPERTY(QString font READ font NOTIFY preferencesChanged)
  // Whether overdue and nearly due goals reach the desktop's notifications.
  Q_PROPERTY(bool desktopNotifications READ desktopNotifications NOTIFY preferencesChanged)
  // How often uncommitted work is kept as a checkpoint: "0" (never), "5",
  // "15" or "60" minutes, with the labels Settings shows.
  Q_PROPERTY(QString checkpointInterval READ checkpointInterval NOTIFY preferencesChanged)
  Q_PROPERTY(QVariantList checkpointOptions READ checkpointOptions CONSTANT)
  // Whether each commit is copied to the off-site copies in the background.
  Q_PROPERTY(bool copyAfterCommit READ copyAfterCommit NOTIFY preferencesChanged)
  // Whether the dark palette applies: dark mode, or system mode on a dark platform.
  Q_PROPERTY(bool effectiveDark READ effectiveDark NOTIFY effectiveDarkChanged)
  // The settings screen's choices in order, as {name, label} maps.
  Q_PROPERTY(QVariantList colorThemeOptions READ colorThemeOptions CONSTANT)
  Q_PROPERTY(QVariantList fontOptions READ fontOptions CONSTANT)

 public:
  // The process-wide cell, created with the defaults on first use and owned by
  // the application object.
  static AppPreferencesState* instance();
  // The same cell, handed to QML as the singleton `AppPreferencesState` (the engine does not own it).
  static AppPreferencesState* create(QQmlEngine* engine, QJSEngine* scriptEngine);

  // Replaces the value without saving it; start-up seeds the loaded preferences
  // with it before the first frame.
  void seed(const AppPreferences& preferences);
  const AppPreferences& preferences() const { return preferences_; }

  // Applies the new preferences at once, then writes them to the settings file
  // on the worker. Saves run one after another in call order, so the file ends
  // with the last call's record. Emits saved() on success; on failure emits
  // saveFailed() with the error's display text and keeps the new appearance.
  // A name that matches no value gives that field's default, as when reading.
  Q_INVOKABLE void savePreferences(const QString& themeMode, const QString& colorTheme, const QString& font);
  // The same for the desktop-notifications switch; the look stays.
  Q_INVOKABLE void setDesktopNotifications(bool on);
  // The same for the checkpoint interval, by its option name; an unknown name
  // gives the default.
  Q_INVOKABLE void setCheckpointInterval(const QString& minutes);
  // The same for the copy-after-commit switch.
  Q_INVOKABLE void setCopyAfterCommit(bool on);

  QString themeMode() const;
  QString colorTheme() const;
  QString font() const;
  bool desktopNotifications() const { return preferences_.desktopNotifications; }
  bool copyAfterCommit() const { return preferences_.copyAfterCommit; }
  QString checkpointInterval() const { return QString::number(preferences_.checkpointMinutes); }
  QVariantList checkpointOptions() const;
  bool effectiveDark() const;
  QVariantList colorThemeOptions() const;
  QVariantList fontOptions() const;

 signals:
  void preferencesChanged();
  void effectiveDarkChanged();
  void saved();
  void saveFailed(const QString& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit AppPreferencesState(QObject* parent);
  void setValue(const AppPreferences& preferences, bool platformDark);
  // Applies `next` and saves it on the worker, as savePreferences describes.
  void save(const AppPreferences& next);

  AppPreferences preferences_;
  bool platformDark_ = false;
  QThreadPool saver_;  // one thread: saves never overlap and finish in call order
};

}  // namespace kivo
