/*
 * Holds the one live copy of the preferences for the interface and writes each change to the vault
 * in the background. The setters build a full new record from the current one and pass it to
 * save(), which shows it at once through setValue() and then queues the write. Start-up seeding
 * and palette changes also go through setValue() but write nothing. Results of a write come back
 * to the interface thread as queued calls, so a slow or failed write never holds up or undoes the
 * visible change.
 */
#include "app_preferences_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>
#include <QPointer>

#include "core/support/errors.h"
#include "data/repositories/app_preferences_store.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"
#include "desktop/providers/engine_texts.h"

namespace kivo {
namespace {

// Qt 6.4 has no colour-scheme hint: the platform is dark when its window
// background is.
bool platformIsDark() { return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5; }

QString qName(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

template <typename Table>
QVariantList optionList(const Table& table) {
  QVariantList options;
  for (const auto& [value, label] : table) {
    options.append(QVariantMap{{"name", qName(name(value))}, {"label", engineText(label)}});
  }
  return options;
}

// Text that names no value of the enum yields the fallback instead of an error, so a bad name from
// QML cannot leave a field unset.
template <typename Enum>
Enum valueOrDefault(const QString& text, Enum fallback) {
  return fromName<Enum>(text.toStdString()).value_or(fallback);
}

}  // namespace

AppPreferencesState::AppPreferencesState(QObject* parent) : QObject(parent), platformDark_(platformIsDark()) {
  // A single thread makes the pool a queue: with two there could be overlapping writes, and an
  // older record might land last.
  saver_.setMaxThreadCount(1);
  qApp->installEventFilter(this);
}

AppPreferencesState* AppPreferencesState::instance() {
  // The application object deletes the cell as its child, and the QPointer then reads null instead
  // of dangling. The application must exist before the first call, because the constructor
  // installs an event filter on it.
  static QPointer<AppPreferencesState> cell;
  if (!cell) cell = new AppPreferencesState(QCoreApplication::instance());
  return cell;
}

AppPreferencesState* AppPreferencesState::create(QQmlEngine*, QJSEngine*) {
  AppPreferencesState* cell = instance();
  // Without this the QML engine would take ownership of the singleton and delete an object that
  // the application object also owns.
  QJSEngine::setObjectOwnership(cell, QJSEngine::CppOwnership);
  return cell;
}

void AppPreferencesState::seed(const AppPreferences& preferences) { setValue(preferences, platformDark_); }

void AppPreferencesState::savePreferences(const QString& themeMode, const QString& colorTheme,
                                          const QString& font) {
  save(preferences_.copyWith({
      .themeMode = valueOrDefault(themeMode, kDefaultAppPreferences.themeMode),
      .colorTheme = valueOrDefault(colorTheme, kDefaultAppPreferences.colorTheme),
      .font = valueOrDefault(font, kDefaultAppPreferences.font),
  }));
}

void AppPreferencesState::setDesktopNotifications(bool on) { save(preferences_.copyWith({.desktopNotifications = on})); }

void AppPreferencesState::setCopyAfterCommit(bool on) { save(preferences_.copyWith({.copyAfterCommit = on})); }

// Text that is not a number, such as "abc", takes the first interval in the table; a number such
// as "15" still passes through checkpointIntervalOr(), so a value from QML is not stored
// unchecked.
void AppPreferencesState::setCheckpointInterval(const QString& minutes) {
  bool isNumber = false;
  const int value = minutes.toInt(&isNumber);
  save(preferences_.copyWith({.checkpointMinutes = isNumber ? checkpointIntervalOr(value) : kCheckpointIntervals[0]}));
}

void AppPreferencesState::save(const AppPreferences& next) {
  setValue(next, platformDark_);
  // The job takes its own copy of the record, so later changes to preferences_ do not alter a
  // write already queued. Capturing `this` holds because the pool's destructor waits for its jobs.
  saver_.start([this, next] {
    try {
      AppPreferencesStore::save(appVault(), next);
      QMetaObject::invokeMethod(this, &AppPreferencesState::saved, Qt::QueuedConnection);
    } catch (...) {
      // The text is taken inside the handler, while the exception is still the current one; the
      // queued lambda runs after it is gone.
      const QString message = QString::fromStdString(currentExceptionText());
      QMetaObject::invokeMethod(this, [this, message] { emit saveFailed(message); }, Qt::QueuedConnection);
    }
  });
}

QString AppPreferencesState::themeMode() const { return qName(name(preferences_.themeMode)); }
QString AppPreferencesState::colorTheme() const { return qName(name(preferences_.colorTheme)); }
QString AppPreferencesState::font() const { return qName(name(preferences_.font)); }

bool AppPreferencesState::effectiveDark() const {
  switch (preferences_.themeMode) {
    case ThemeMode::light: return false;
    case ThemeMode::dark: return true;
    case ThemeMode::system: return platformDark_;
  }
  return false;
}

QVariantList AppPreferencesState::colorThemeOptions() const { return optionList(colorThemeLabels); }
QVariantList AppPreferencesState::fontOptions() const { return optionList(fontOptionLabels); }

// For example, 0 gives "Off", 60 gives "Every hour" and 15 gives "Every 15 minutes". The name is
// the bare number, the form that setCheckpointInterval() parses back.
QVariantList AppPreferencesState::checkpointOptions() const {
  QVariantList options;
  for (const int minutes : kCheckpointIntervals) {
    const QString label =
        minutes == 0    ? QCoreApplication::translate("AppPreferencesState", "Off")
        : minutes == 60 ? QCoreApplication::translate("AppPreferencesState", "Every hour")
                        : QCoreApplication::translate("AppPreferencesState", "Every %1 minutes").arg(minutes);
    options.append(QVariantMap{{"name", QString::number(minutes)}, {"label", label}});
  }
  return options;
}

bool AppPreferencesState::eventFilter(QObject* watched, QEvent* event) {
  // A filter on the application object sees the events of other objects too, hence the check on
  // `watched`. The event is passed on, not consumed.
  if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
    setValue(preferences_, platformIsDark());
  }
  return QObject::eventFilter(watched, event);
}

void AppPreferencesState::setValue(const AppPreferences& preferences, bool platformDark) {
  // The old darkness must be read before the fields change, and both fields are set before a
  // signal goes out, so handlers see a consistent state. In system mode, a platform turning from
  // light to dark emits only effectiveDarkChanged; switching from light mode to dark emits both
  // signals.
  const bool wasDark = effectiveDark();
  const bool changed = preferences != preferences_;
  preferences_ = preferences;
  platformDark_ = platformDark;
  if (changed) emit preferencesChanged();
  if (effectiveDark() != wasDark) emit effectiveDarkChanged();
}

}  // namespace kivo
