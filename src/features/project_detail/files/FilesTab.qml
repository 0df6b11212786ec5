import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// The "Files" tab, a read-only file browser: the files of the working folder
// or of one stored version on the left, the chosen file's text on the right.
// The versions and the working folder are read once, when the tab is made;
// choosing "Current working tree" lists the folder again. Of several quick
// clicks on files only the last one's preview is shown.
Item {
    id: tab

    required property var project

    readonly property string projectId: project ? project.id : ""
    readonly property string workingFolder: project ? project.path : ""
    // The project's version texts, ascending, as read when the tab was made.
    property var versions: []
    // True once the version list has been read (or failed to be).
    property bool versionsRead: false
    // The version whose files are shown; empty for the working folder.
    property string chosenVersion: ""
    property string selectedFile: ""
    // The preview: its text, or the message saying why there is none (null
    // for each when absent).
    property var previewText: null
    property var previewMessage: null
    property bool previewLoading: false
    // Counts file openings; only the newest one may fill the preview.
    property int openCounter: 0
    property bool shown: true
    readonly property var menuEntries: [{ "text": "Current working tree", "value": "" }].concat(
        versions.slice().reverse().map(version => ({ "text": "Snapshot  •  v" + version, "value": version })))
    // Exposed for tests.
    readonly property alias files: files
    readonly property alias fileList: fileList
    readonly property alias versionMenu: versionMenu

    Component.onCompleted: {
        ProjectTabsActions.listVersions(projectId, (error, list) => {
            if (!tab || !tab.shown) return
            if (error === "") tab.versions = list
            tab.versionsRead = true
        })
        files.showWorkingFiles(workingFolder)
    }
    Component.onDestruction: shown = false

    function choose(version) {
        chosenVersion = version
        selectedFile = ""
        previewText = null
        previewMessage = null
        // A preview still being read belongs to the list left behind.
        openCounter += 1
        previewLoading = false
        if (version === "") {
            files.showWorkingFiles(workingFolder)
        } else {
            files.showVersionFiles(projectId, version)
        }
    }

    function openFile(path) {
        openCounter += 1
        const opening = openCounter
        selectedFile = path
        previewText = null
        previewMessage = null
        previewLoading = true
        ProjectTabsActions.previewFile(projectId, workingFolder, chosenVersion, path, (error, preview) => {
            if (!tab || !tab.shown || tab.openCounter !== opening) return
            tab.previewText = error === "" ? preview.text : null
            tab.previewMessage = error === "" ? preview.message : error
            tab.previewLoading = false
        })
    }

    FileListModel { id: files }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 20
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            AppText {
                text: "File browser"
                textStyle: AppTypography.headlineSmall
            }
            AppText {
                Layout.fillWidth: true
                text: "Browse files from the working tree or a saved snapshot."
                textStyle: AppTypography.bodyMedium
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 12

            BrutalComboBox {
                id: versionMenu
                Layout.fillWidth: true
                Layout.maximumWidth: 460
                leftPadding: 42
                model: tab.menuEntries
                textRole: "text"
                valueRole: "value"
                currentIndex: Math.max(0, tab.menuEntries.findIndex(entry => entry.value === tab.chosenVersion))
                onActivated: index => tab.choose(tab.menuEntries[index].value)

                AppIcon {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "history"
                    size: 20
                    color: Theme.textSecondary
                }
                FloatingLabel {
                    text: "Version"
                    floating: true
                    restingX: 12
                }
            }
            BrutalChip {
                objectName: "readOnlyChip"
                visible: tab.chosenVersion !== ""
                iconName: "lock"
                text: "Read-only snapshot"
            }
            Item { Layout.fillWidth: true }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16

            BrutalCard {
                Layout.preferredWidth: 320
                Layout.fillHeight: true
                padding: 0

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 14
                        spacing: 8
                        AppText {
                            Layout.fillWidth: true
                            text: "Files"
                            textStyle: AppTypography.titleMedium
                        }
                        BrutalSpinner { visible: files.loading }
                        AppText {
                            objectName: "fileCount"
                            text: files.count
                            textStyle: AppTypography.labelMedium
                            color: Theme.textSecondary
                        }
                    }
                    BrutalDivider { Layout.fillWidth: true }

                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        ListView {
                            id: fileList
                            anchors.fill: parent
                            anchors.margins: 6
                            model: files
                            clip: true
                            reuseItems: true
                            boundsBehavior: Flickable.StopAtBounds
                            T.ScrollBar.vertical: BrutalScrollBar {}
                            delegate: FileListRow {
                                width: ListView.view.width - 10
                                selected: path === tab.selectedFile
                                onTapped: tab.openFile(path)
                            }
                        }
                        AppText {
                            objectName: "noFiles"
                            anchors.centerIn: parent
                            visible: files.count === 0 && !files.loading
                            text: "No files found."
                            textStyle: AppTypography.bodyMedium
                            color: Theme.textSecondary
                        }
                    }
                }
            }

            BrutalCard {
                Layout.fillWidth: true
                Layout.fillHeight: true
                padding: 0

                BrutalSpinner {
                    anchors.centerIn: parent
                    visible: tab.previewLoading
                    width: 32
                    height: 32
                    strokeWidth: 3
                }

                Flickable {
                    id: previewScroller
                    objectName: "previewText"
                    anchors.fill: parent
                    anchors.margins: 16
                    visible: !tab.previewLoading && tab.previewText !== null
                    contentWidth: width
                    contentHeight: previewEdit.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    T.ScrollBar.vertical: BrutalScrollBar {}

                    TextEdit {
                        id: previewEdit
                        width: previewScroller.width - 12
                        text: tab.previewText ?? ""
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font: AppTypography.monoSmall.font
                        color: Theme.text
                        selectionColor: Theme.tint(Theme.accent, 0.35)
                        selectedTextColor: Theme.text
                    }
                }

                FilesPreviewMessage {
                    objectName: "previewMessage"
                    anchors.centerIn: parent
                    visible: !tab.previewLoading && tab.previewText === null
                    text: tab.previewMessage ?? "Select a file to preview its contents."
                }
            }
        }
    }
}
