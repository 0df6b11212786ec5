// Entry point of the Kivo desktop app.

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTranslator>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>
#include <optional>

#include "desktop/app/actions.h"
#include "desktop/app/checkpoint_timer.h"
#include "desktop/app/desktop_notifier.h"
#include "desktop/app/folder_requests.h"
#include "desktop/app/single_instance.h"
#include "desktop/app/app_vault.h"
#include "desktop/app/theme/app_fonts.h"
#include "desktop/app/theme/app_preferences_state.h"
#include "desktop/features/offsite/offsite_copies_bridge.h"
#include "desktop/window/desktop_window.h"
#include "core/vault/vault.h"
#include "data/repositories/app_preferences_store.h"
#include "domain/services/vault_recovery.h"

Q_IMPORT_QML_PLUGIN(KivoPlugin)

namespace {

// Reads a stored-name option (--theme dark) into `value` when it is given;
// false, after saying so, when the name is unknown.
template <class Enum>
bool readOption(const QCommandLineParser& options, const QCommandLineOption& option, std::optional<Enum>& value) {
  if (!options.isSet(option)) return true;
  value = kivo::fromName<Enum>(options.value(option).toStdString());
  if (!value) {
    qCritical("kivo: --%s: unknown name \"%s\" (see --help)", qPrintable(option.names().first()),
              qPrintable(options.value(option)));
  }
  return value.has_value();
}

// On a Linux desktop that names no platform theme, asks for the GTK one, so
// that file and folder choosers are the native GTK dialogs (typed paths, a
// "Save" button, the overwrite question) rather than Qt's built-in fallback.
// Other platforms, and offscreen runs, keep Qt's choice.
void preferNativeDialogs() {
#if defined(Q_OS_LINUX)
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const bool onDesktop = platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
  if (onDesktop && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME")) qputenv("QT_QPA_PLATFORMTHEME", "gtk3");
  // GTK, loaded by that theme, would register the process on the
  // accessibility bus a second time beside Qt's own bridge; screen readers
  // then list the application twice, once empty.
  if (qgetenv("QT_QPA_PLATFORMTHEME") == "gtk3") qputenv("NO_AT_BRIDGE", "1");
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
  preferNativeDialogs();
  // Declared before the application so that it outlives every thread the
  // application still runs engine calls on while it ends.
  std::unique_ptr<kivo::Vault> vault;
  QGuiApplication app(argc, argv);
  QGuiApplication::setOrganizationName(QStringLiteral("Kivo"));
  QGuiApplication::setApplicationName(QStringLiteral("Kivo Project Manager"));
  QGuiApplication::setApplicationVersion(QStringLiteral(KIVO_VERSION));
  // The desktop entry's name, which lets the desktop match the window to its
  // entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.kivo.kivo"));
  QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/kivo_logo.png")));
  // The interface in the system's language where a catalogue for it is
  // embedded; English, the source language, otherwise. Dates keep their
  // English patterns whatever the language (see DateText).
  QTranslator translator;
  if (translator.load(QLocale(), QStringLiteral("kivo"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
    QGuiApplication::installTranslator(&translator);
  }
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  kivo::installAppFonts();

  // Start-up options, mainly for reaching a screen directly (screenshots,
  // manual checks): --route NAME [--project ID] skips the splash screen;
  // --theme MODE and --color-theme NAME apply a look for this run without
  // saving it. --vault DIR opens another vault than the default one.
  QCommandLineParser options;
  options.setApplicationDescription(QCoreApplication::translate("kivo", "Local project management and immutable filesystem versioning."));
  options.addHelpOption();
  options.addVersionOption();
  const QCommandLineOption routeOption(QStringLiteral("route"),
                                       QCoreApplication::translate("kivo", "Open the route NAME (/home, /projects, …) at once."),
                                       QStringLiteral("NAME"), QStringLiteral("/"));
  const QCommandLineOption projectOption(QStringLiteral("project"),
                                         QCoreApplication::translate("kivo", "The project id that --route /project opens."),
                                         QStringLiteral("ID"));
  const QCommandLineOption themeOption(QStringLiteral("theme"),
                                       QCoreApplication::translate("kivo", "Use the theme mode MODE (system, light or dark) for this run."),
                                       QStringLiteral("MODE"));
  const QCommandLineOption colorThemeOption(
      QStringLiteral("color-theme"),
      QCoreApplication::translate("kivo", "Use the colour theme NAME (orange, ocean, forest, violet, sunset or monochrome) for this run."),
      QStringLiteral("NAME"));
  const QCommandLineOption vaultOption(QStringLiteral("vault"),
                                       QCoreApplication::translate("kivo", "Use the vault in DIR (default: ~/.kivo/ProjectVault)."),
                                       QStringLiteral("DIR"));
  options.addOptions({routeOption, projectOption, themeOption, colorThemeOption, vaultOption});
  options.addPositionalArgument(QStringLiteral("folder"),
                                QCoreApplication::translate("kivo", "Open the project that tracks FOLDER, or offer to create one."),
                                QStringLiteral("[FOLDER]"));
  options.process(app);
  QStringList folders;
  for (const QString& folder : options.positionalArguments()) folders << QFileInfo(folder).absoluteFilePath();
  kivo::AppPreferences::Changes lookOverride;
  if (!readOption(options, themeOption, lookOverride.themeMode) ||
      !readOption(options, colorThemeOption, lookOverride.colorTheme)) {
    return 2;
  }

  // The window controller exists before anything is drawn; the window it
  // controls is the root object built below.
  kivo::DesktopWindow* window = kivo::DesktopWindow::instance();

  // One vault for the whole run, open before anything reads it; it waits for
  // another writer as long as the command-line tool does by default.
  vault = kivo::Vault::open(kivo::VaultOptions::at(options.value(vaultOption).toStdString()));
  kivo::setAppVault(vault.get());

  // A second start on the same vault hands its folders to the first and
  // ends; the first comes to the front.
  kivo::SingleInstance instance(QString::fromStdString(vault->root().string()));
  if (!instance.claim()) {
    if (instance.handOver(folders)) return 0;
    qWarning("kivo: another Kivo on this vault did not answer; starting a second window");
  }

  // The preferences are loaded (creating the vault root) and seeded before
  // the root is built, so the very first frame uses the user's theme.
  kivo::AppPreferences preferences = kivo::AppPreferencesStore::load(*vault);
  preferences = preferences.copyWith(lookOverride);
  kivo::AppPreferencesState::instance()->seed(preferences);

  // A folder to open skips the splash screen, which would replace the
  // project screen it leads to.
  QString startRoute = options.value(routeOption);
  if (!folders.isEmpty() && startRoute == QStringLiteral("/")) startRoute = QStringLiteral("/home");
  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  engine.setInitialProperties(
      {{QStringLiteral("startRoute"), startRoute}, {QStringLiteral("startProjectId"), options.value(projectOption)}});
  engine.load(QUrl(QStringLiteral("qrc:/Kivo/KivoApp.qml")));
  // What a killed Kivo process (this app or kivo-cli) left half done is
  // finished or cleared now, off the interface thread; projects busy in
  // another process are left to their next writer. The project lists reload
  // afterwards, since a finished commit or deletion changes them.
  kivo::Actions::of(&engine)->run(
      [&vault] {
        kivo::recoverEverythingIdle(*vault);
        return QVariant();
      },
      nullptr, {}, kivo::ChangeScope::projectList);
  auto* root = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!root) return 1;

  // Qt builds the window together with the root object, so the splash-phase
  // options are applied now, before the window is first shown.
  window->init(root);
  // A start past the splash screen goes straight to the working size.
  if (startRoute != QStringLiteral("/")) window->restoreNormalWindow();
  kivo::FolderRequests* folderRequests = kivo::FolderRequests::of(&engine);
  for (const QString& folder : folders) folderRequests->open(folder);
  // Deadlines reach the desktop's notifications while the user has that
  // switched on in Settings.
  kivo::DesktopNotifier notifier(kivo::Actions::of(&engine), *vault);
  kivo::AppPreferencesState* preferencesState = kivo::AppPreferencesState::instance();
  notifier.setEnabled(preferencesState->desktopNotifications());
  // Uncommitted work is kept as a checkpoint as often as Settings says.
  kivo::CheckpointTimer checkpoints(kivo::Actions::of(&engine), *vault);
  checkpoints.setInterval(preferencesState->preferences().checkpointMinutes);
  QObject::connect(&checkpoints, &kivo::CheckpointTimer::failed, &notifier, [&notifier](const QString& message) {
    notifier.notifyFailure(QStringLiteral("Checkpoint failed"), message);
  });
  QObject::connect(preferencesState, &kivo::AppPreferencesState::preferencesChanged, &notifier,
                   [&notifier, &checkpoints, preferencesState] {
                     notifier.setEnabled(preferencesState->desktopNotifications());
                     checkpoints.setInterval(preferencesState->preferences().checkpointMinutes);
                   });
  // So do the failures of off-site copies and checks.
  QObject::connect(kivo::OffsiteCopies::of(&engine), &kivo::OffsiteCopies::failureReported, &notifier,
                   [&notifier](const QString& summary, const QString& body) { notifier.notifyFailure(summary, body); });
  QObject::connect(&instance, &kivo::SingleInstance::started, window, [window, folderRequests](const QStringList& later) {
    window->bringToFront();
    for (const QString& folder : later) folderRequests->open(folder);
  });
  return QGuiApplication::exec();
}
