import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// The "Files" tab, a read-only file browser: the files of the working folder
// or of one stored version on the left, the chosen file's text on the right.
// The versions and the working folder are read once, when the tab is made;
// choosing "Current working tree" lists the folder again. Of several quick
// clicks on files only the last one's preview is shown.
//
// A file of a version can be compared with the working folder or restored
// into it, and any file's history shown (the screen does these, through the
// signals). "Find in versions"
// lists, for a typed path or pattern, the versions in which each matching
// file appeared or changed; choosing one shows that version's copy.
Item {
    id: tab

    required property var project

    // Compare `path` of `version` with the working folder.
    signal compareRequested(string version, string path)
    // Restore `path` of `version` into the working folder.
    signal restoreRequested(string version, string path)
    // Show the versions that changed `path`, with their diffs.
    signal historyRequested(string path)

    // The rows of the latest search (see ProjectTabsActions.findAcrossVersions),
    // its failure, and whether one runs.
    property var foundRows: []
    property string findError: ""
    property bool finding: false
    property int findCounter: 0
    readonly property bool searching: findField.text.trim() !== ""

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
    readonly property var menuEntries: [{ "text": qsTr("Current working tree"), "value": "" }].concat(
        versions.slice().reverse().map(version => ({ "text": qsTr("Snapshot  •  v%1").arg(version), "value": version })))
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

    // Searches a moment after the last key, so typing does not search each prefix.
    Timer {
        id: findDelay
        interval: 300
        onTriggered: tab.find(findField.text)
    }

    function find(pattern) {
        findCounter += 1
        const search = findCounter
        if (pattern.trim() === "") {
            foundRows = []
            findError = ""
            finding = false
            return
        }
        finding = true
        ProjectTabsActions.findAcrossVersions(projectId, pattern.trim(), (error, rows) => {
            if (!tab || !tab.shown || tab.findCounter !== search) return
            tab.finding = false
            tab.findError = error
            tab.foundRows = error === "" ? rows : []
        })
    }

    // Shows `path` as stored in `version`.
    function showFound(version, path) {
        if (chosenVersion !== version)
            choose(version)
        openFile(path)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 20
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            AppText {
                text: qsTr("File browser")
                textStyle: AppTypography.headlineSmall
            }
            AppText {
                Layout.fillWidth: true
                text: qsTr("Browse files from the working tree or a saved snapshot.")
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
                Layout.minimumWidth: 230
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
                    text: qsTr("Version")
                    floating: true
                    restingX: 12
                }
            }
            BrutalChip {
                objectName: "readOnlyChip"
                visible: tab.chosenVersion !== ""
                iconName: "lock"
                text: qsTr("Read-only snapshot")
            }
            BrutalCheckRow {
                id: showIgnored
                objectName: "showIgnoredFiles"
                visible: tab.chosenVersion === ""
                compact: true
                title: qsTr("Show ignored files")
                checked: files.showIgnored
                onToggled: checked => {
                    files.showIgnored = checked
                    files.showWorkingFiles(tab.workingFolder)
                }
            }
            Item { Layout.fillWidth: true }
            BrutalTextField {
                id: findField
                objectName: "findField"
                Layout.fillWidth: true
                Layout.maximumWidth: 300
                Layout.minimumWidth: 170
                label: qsTr("Find in versions")
                placeholderText: qsTr("Path or pattern, e.g. src/*.cpp")
                onTextChanged: findDelay.restart()
                onAccepted: {
                    findDelay.stop()
                    tab.find(text)
                }
                Keys.onEscapePressed: text = ""
            }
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
                            text: tab.searching ? qsTr("Found in versions") : qsTr("Files")
                            textStyle: AppTypography.titleMedium
                        }
                        BrutalSpinner { visible: tab.searching ? tab.finding : files.loading }
                        AppText {
                            objectName: "fileCount"
                            visible: !tab.searching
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
                            id: foundList
                            objectName: "foundList"
                            anchors.fill: parent
                            anchors.margins: 6
                            visible: tab.searching
                            model: tab.foundRows
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            T.ScrollBar.vertical: BrutalScrollBar {}
                            delegate: Loader {
                                required property var modelData
                                width: ListView.view.width - 10
                                sourceComponent: modelData.kind === "path" ? foundPath : foundRun
                                property var row: modelData
                            }
                        }
                        AppText {
                            objectName: "findMessage"
                            anchors.centerIn: parent
                            width: parent.width - 32
                            horizontalAlignment: Text.AlignHCenter
                            visible: tab.searching && !tab.finding && tab.foundRows.length === 0
                            text: tab.findError !== "" ? tab.findError : qsTr("No version holds a matching file.")
                            textStyle: AppTypography.bodyMedium
                            color: tab.findError !== "" ? Theme.error : Theme.textSecondary
                            wrapMode: Text.Wrap
                        }

                        ListView {
                            id: fileList
                            visible: !tab.searching
                            anchors.fill: parent
                            anchors.margins: 6
                            model: files
                            clip: true
                            // Tab enters the list on its current row; Up and
                            // Down move the row and the keyboard with it.
                            activeFocusOnTab: true
                            Accessible.role: Accessible.List
                            Accessible.name: qsTr("Files")
                            onActiveFocusChanged: if (activeFocus && currentItem) currentItem.forceActiveFocus()
                            onCurrentItemChanged: if (activeFocus && currentItem) currentItem.forceActiveFocus()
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
                            visible: !tab.searching && files.count === 0 && !files.loading
                            text: qsTr("No files found.")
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

                // Any file shows its history; a stored one can also be
                // compared with the working folder or restored into it.
                RowLayout {
                    id: fileActions
                    objectName: "fileActions"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12
                    visible: tab.selectedFile !== ""
                    spacing: 8
                    AppText {
                        Layout.fillWidth: true
                        text: tab.selectedFile
                        textStyle: AppTypography.labelMedium
                        elide: Text.ElideMiddle
                    }
                    BrutalButton {
                        objectName: "compareFileButton"
                        visible: tab.chosenVersion !== ""
                        text: qsTr("Compare")
                        BrutalTooltip {
                            visible: parent.hovered
                            text: qsTr("Compare with the working folder")
                        }
                        variant: "outline"
                        iconName: "compare_arrows"
                        onClicked: tab.compareRequested(tab.chosenVersion, tab.selectedFile)
                    }
                    BrutalButton {
                        objectName: "restoreFileButton"
                        visible: tab.chosenVersion !== ""
                        text: qsTr("Restore")
                        variant: "outline"
                        iconName: "restore"
                        onClicked: tab.restoreRequested(tab.chosenVersion, tab.selectedFile)
                    }
                    BrutalButton {
                        objectName: "fileHistoryButton"
                        text: qsTr("History")
                        variant: "outline"
                        iconName: "history"
                        onClicked: tab.historyRequested(tab.selectedFile)
                    }
                }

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
                    anchors.topMargin: fileActions.visible ? fileActions.height + 24 : 16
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
                    text: tab.previewMessage ?? qsTr("Select a file to preview its contents.")
                }
            }
        }
    }

    Component {
        id: foundPath
        AppText {
            objectName: "foundPath"
            topPadding: 8
            bottomPadding: 2
            leftPadding: 8
            text: parent ? parent.row.path : ""
            textStyle: AppTypography.labelMedium
            elide: Text.ElideMiddle
        }
    }
    Component {
        id: foundRun
        Rectangle {
            objectName: "foundRun"
            readonly property var row: parent ? parent.row : ({})
            implicitHeight: runColumn.implicitHeight + 10
            radius: Theme.radius
            color: row.version === tab.chosenVersion && row.path === tab.selectedFile
                   ? Theme.tint(Theme.accent, 0.15) : runHover.hovered ? Theme.tint(Theme.accent, 0.06) : "transparent"
            HoverHandler {
                id: runHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler { onTapped: tab.showFound(parent.row.version, parent.row.path) }
            Column {
                id: runColumn
                x: 20
                y: 5
                width: parent.width - 28
                AppText {
                    width: parent.width
                    text: row.text ?? ""
                    textStyle: AppTypography.bodySmall
                    elide: Text.ElideRight
                }
                AppText {
                    width: parent.width
                    text: row.detail ?? ""
                    textStyle: AppTypography.monoSmall
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                }
            }
        }
    }
}
