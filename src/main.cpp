// Entry point of the Kivo desktop app.

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <optional>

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

  // Start-up options, mainly for reaching a screen directly (screenshots,
  // manual checks): --route NAME [--project ID] skips the splash screen;
  // --theme MODE applies a theme mode for this run without saving it.
  QCommandLineParser options;
  options.setApplicationDescription(QStringLiteral("Local project management and immutable filesystem versioning."));
  options.addHelpOption();
  const QCommandLineOption routeOption(QStringLiteral("route"),
                                       QStringLiteral("Open the route NAME (/home, /projects, …) at once."),
                                       QStringLiteral("NAME"), QStringLiteral("/"));
  const QCommandLineOption projectOption(QStringLiteral("project"),
                                         QStringLiteral("The project id that --route /project opens."),
                                         QStringLiteral("ID"));
  const QCommandLineOption themeOption(QStringLiteral("theme"),
                                       QStringLiteral("Use the theme mode MODE (system, light or dark) for this run."),
                                       QStringLiteral("MODE"));
  options.addOptions({routeOption, projectOption, themeOption});
  options.process(app);
  std::optional<kivo::ThemeMode> themeOverride;
  if (options.isSet(themeOption)) {
    themeOverride = kivo::fromName<kivo::ThemeMode>(options.value(themeOption).toStdString());
    if (!themeOverride) {
      qCritical("kivo: --theme takes system, light or dark");
      return 2;
    }
  }

  // The window controller exists before anything is drawn; the window it
  // controls is the root object built below.
  kivo::DesktopWindow* window = kivo::DesktopWindow::instance();

  // The preferences are loaded (creating the vault root) and seeded before
  // the root is built, so the very first frame uses the user's theme.
  kivo::AppPreferences preferences = kivo::AppPreferencesStore::load();
  if (themeOverride) preferences = preferences.copyWith({.themeMode = themeOverride});
  kivo::AppPreferencesState::instance()->seed(preferences);

  const QString startRoute = options.value(routeOption);
  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  engine.setInitialProperties(
      {{QStringLiteral("startRoute"), startRoute}, {QStringLiteral("startProjectId"), options.value(projectOption)}});
  engine.load(QUrl(QStringLiteral("qrc:/Kivo/KivoApp.qml")));
  auto* root = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!root) return 1;

  // Qt builds the window together with the root object, so the splash-phase
  // options are applied now, before the window is first shown.
  window->init(root);
  // A start past the splash screen goes straight to the working size.
  if (startRoute != QStringLiteral("/")) window->restoreNormalWindow();
  return QGuiApplication::exec();
}
