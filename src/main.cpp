// Entry point of the Kivo desktop app.

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include "app/theme/app_fonts.h"
#include "app/theme/app_preferences_state.h"
#include "core/platform/desktop_window.h"
#include "data/repositories/app_preferences_store.h"

Q_IMPORT_QML_PLUGIN(KivoPlugin)

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Kivo Project Manager"));
  QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0"));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  kivo::installAppFonts();

  // The window controller exists before anything is drawn; the window it
  // controls is the root object built below.
  kivo::DesktopWindow* window = kivo::DesktopWindow::instance();

  // The preferences are loaded (creating the vault root) and seeded before
  // the root is built, so the very first frame uses the user's theme.
  kivo::AppPreferencesState::instance()->seed(kivo::AppPreferencesStore::load());

  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  engine.load(QUrl(QStringLiteral("qrc:/Kivo/KivoApp.qml")));
  auto* root = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!root) return 1;

  // Qt builds the window together with the root object, so the splash-phase
  // options are applied now, before the window is first shown.
  window->init(root);
  return QGuiApplication::exec();
}
