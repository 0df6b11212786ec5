import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Kivo

// The settings screen under "/settings": the appearance drop-downs (each
// choice restyles the app at once and is saved), the notifications and
// checkpoints, the off-site copies, the privacy promises,
// project import from an archive, the vault's disk usage and the about card.
Page {
    id: page

    required property Item router

    // The vault's size in readable form, or empty while it is measured (and
    // after a failed measurement).
    property string usageText: ""
    property int _usageRun: 0
    // Cleared when the page goes, so a late workflow result leaves it alone.
    property var _guard: ({ "alive": true })

    readonly property var themeModeOptions: [
        { "name": "system", "label": qsTr("System") },
        { "name": "light", "label": qsTr("Light") },
        { "name": "dark", "label": qsTr("Dark") }
    ]

    // Measures the vault anew; the newest measurement wins.
    function measureUsage() {
        const run = ++_usageRun
        const guard = _guard
        WorkspaceActions.measureVaultUsage(function(error, readable) {
            if (guard.alive && run === page._usageRun && error === "")
                page.usageText = readable
        })
    }

    // Imports the archive at `path` with the import `options` (an ImportJob's
    // workingFolder or adoptExistingFolder; none at first); an empty path (a
    // cancelled dialog or a choice without a file-system path) does nothing.
    // When the folder the archive records holds files or is not an absolute
    // path, asks which folder to track and imports again with the answer.
    function importArchive(path, options) {
        if (path === "")
            return
        const guard = _guard
        importing = true
        const job = importJob.createObject(page, Object.assign({ "archivePath": path, "task": importTask }, options ?? {}))
        const end = function(show) {
            job.destroy()
            if (!guard.alive)
                return
            importing = false
            show()
        }
        job.failed.connect(error => end(function() {
            Notices.show(importTask.cancelling ? qsTr("Import cancelled; nothing was imported.") : qsTr("Import failed: %1").arg(error))
        }))
        job.folderChoiceNeeded.connect((folder, canAdopt, message) => end(function() {
            page.askForFolder(path, { "folderInUse": folder, "canAdopt": canAdopt, "message": message })
        }))
        job.finished.connect((id, name) => end(function() {
            Notices.show(qsTr("Imported project %1.").arg(name))
            page.measureUsage()  // the vault has grown by the import
        }))
        job.start()
    }

    Component {
        id: importJob
        ImportJob {}
    }

    // An import is running; its progress shows under the button.
    property bool importing: false

    WorkTask {
        id: importTask
    }

    function askForFolder(path, refusal) {
        const dialog = importFolderDialog.createObject(page, { "recordedFolder": refusal.folderInUse,
                                                               "canAdopt": refusal.canAdopt,
                                                               "message": refusal.message })
        dialog.finished.connect(function(options) {
            if (options !== null)
                page.importArchive(path, options)
        })
        dialog.open()
    }

    function savePreference(field, name) {
        const preferences = {
            "themeMode": AppPreferencesState.themeMode,
            "colorTheme": AppPreferencesState.colorTheme,
            "font": AppPreferencesState.font
        }
        preferences[field] = name
        AppPreferencesState.savePreferences(preferences.themeMode, preferences.colorTheme, preferences.font)
    }

    title: qsTr("Settings")
    Accessible.name: page.title
    background: Rectangle { color: Theme.background }

    Component.onCompleted: measureUsage()
    Component.onDestruction: _guard.alive = false

    // A new preference redraws the screen, and every drawing measures anew.
    Connections {
        target: AppPreferencesState
        function onPreferencesChanged() {
            page.measureUsage()
        }
    }

    FileDialog {
        id: importDialog
        title: qsTr("Import a Kivo project")
        fileMode: FileDialog.OpenFile
        currentFolder: DialogFolders.home
        nameFilters: [qsTr("Kivo project archive (*.zip)")]
        onAccepted: page.importArchive(WorkspaceActions.localPath(selectedFile))
    }

    Component {
        id: importFolderDialog
        ImportFolderDialog {}
    }

    AppShell {
        anchors.fill: parent
        router: page.router
        routeName: "/settings"

        AppPageContent {
            anchors.fill: parent
            maxWidth: 1080
            spacing: 20

            RowLayout {
                Layout.fillWidth: true
                spacing: 14

                RoundedImage {
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 48
                    source: "qrc:/assets/kivo_logo.png"
                    radius: 8
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    AppText {
                        text: qsTr("Settings")
                        textStyle: AppTypography.displaySmall
                    }
                    AppText {
                        text: qsTr("Kivo Project Manager")
                        textStyle: AppTypography.titleMedium
                        color: Theme.textSecondary
                    }
                }
            }
            AppText {
                Layout.topMargin: -8
                Layout.fillWidth: true
                text: qsTr("Appearance and local application preferences.")
                textStyle: AppTypography.bodyLarge
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }

            SettingsSection {
                Layout.fillWidth: true
                title: qsTr("Appearance")

                SettingsDropdownRow {
                    objectName: "themeModeRow"
                    Layout.fillWidth: true
                    label: qsTr("Theme mode")
                    options: page.themeModeOptions
                    value: AppPreferencesState.themeMode
                    onChosen: (name) => page.savePreference("themeMode", name)
                }
                SettingsDropdownRow {
                    objectName: "colorThemeRow"
                    Layout.fillWidth: true
                    label: qsTr("Color theme")
                    options: AppPreferencesState.colorThemeOptions
                    value: AppPreferencesState.colorTheme
                    onChosen: (name) => page.savePreference("colorTheme", name)
                }
                SettingsDropdownRow {
                    objectName: "fontRow"
                    Layout.fillWidth: true
                    label: qsTr("Font")
                    options: AppPreferencesState.fontOptions
                    value: AppPreferencesState.font
                    onChosen: (name) => page.savePreference("font", name)
                }
                AppText {
                    Layout.fillWidth: true
                    text: qsTr("Neo-Brutalist layout remains consistent across all themes.")
                    textStyle: AppTypography.bodySmall
                    color: Theme.textTertiary
                    wrapMode: Text.Wrap
                }
            }

            SettingsSection {
                Layout.fillWidth: true
                title: qsTr("Notifications")

                BrutalCheckRow {
                    objectName: "desktopNotificationsRow"
                    Layout.fillWidth: true
                    title: qsTr("Desktop notifications")
                    subtitle: qsTr("Overdue goals and goals due by tomorrow also appear in the desktop's notifications.")
                    subtitleLines: 2
                    checked: AppPreferencesState.desktopNotifications
                    onToggled: (checked) => AppPreferencesState.setDesktopNotifications(checked)
                }
            }

            SettingsSection {
                Layout.fillWidth: true
                title: qsTr("Checkpoints")

                SettingsDropdownRow {
                    objectName: "checkpointRow"
                    Layout.fillWidth: true
                    label: qsTr("Keep uncommitted work")
                    options: AppPreferencesState.checkpointOptions
                    value: AppPreferencesState.checkpointInterval
                    onChosen: (name) => AppPreferencesState.setCheckpointInterval(name)
                }
                AppText {
                    Layout.fillWidth: true
                    text: qsTr("While Kivo runs, projects with uncommitted changes keep a checkpoint in their backups. Checkpoints are no versions; old ones are thinned out by age.")
                    textStyle: AppTypography.bodySmall
                    color: Theme.textTertiary
                    wrapMode: Text.Wrap
                }
            }

            OffsiteCopiesSection {
                objectName: "offsiteCopiesSection"
                Layout.fillWidth: true
            }

            SettingsSection {
                Layout.fillWidth: true
                title: qsTr("Privacy")

                SettingsPrivacyRow { Layout.fillWidth: true; iconName: "cloud_off"; title: qsTr("No Cloud"); detail: qsTr("All data stays on your machine, and in the off-site copies you set up.") }
                SettingsPrivacyRow { Layout.fillWidth: true; iconName: "bar_chart"; title: qsTr("No Telemetry"); detail: qsTr("Nothing is sent anywhere.") }
                SettingsPrivacyRow { Layout.fillWidth: true; iconName: "lock"; title: qsTr("Local First"); detail: qsTr("Works completely offline.") }
            }

            SettingsSection {
                Layout.fillWidth: true
                title: qsTr("Project Transfer")

                AppText {
                    Layout.fillWidth: true
                    text: qsTr("Import an exported .zip created by Kivo.")
                    textStyle: AppTypography.bodyMedium
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
                BrutalButton {
                    objectName: "importButton"
                    text: qsTr("Import Project")
                    iconName: "unarchive"
                    loading: page.importing
                    enabled: !page.importing
                    onClicked: importDialog.open()
                }
                TaskProgress {
                    Layout.fillWidth: true
                    visible: page.importing
                    task: importTask
                    cancellable: true
                }
            }

            SettingsSection {
                Layout.fillWidth: true
                title: qsTr("Vault Storage")

                BrutalProgressBar {
                    objectName: "usageProgress"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    visible: page.usageText === ""
                    indeterminate: true
                }
                AppText {
                    objectName: "usageText"
                    Layout.fillWidth: true
                    visible: page.usageText !== ""
                    text: qsTr("%1 used by the local Kivo vault.").arg(page.usageText)
                    textStyle: AppTypography.bodyMedium
                    wrapMode: Text.Wrap
                }
            }

            SettingsSection {
                Layout.fillWidth: true
                title: qsTr("About")

                AppText {
                    text: qsTr("Kivo Project Manager")
                    textStyle: AppTypography.titleLarge
                }
                AppText {
                    text: qsTr("Version 1.0.0")
                    textStyle: AppTypography.mono
                    color: Theme.accent
                }
                AppText {
                    Layout.fillWidth: true
                    text: qsTr("Local project management and immutable filesystem versioning. No accounts, server, or telemetry.")
                    textStyle: AppTypography.bodyMedium
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
