import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// Compares two states of a project, each a version or the working folder
// (an empty state): the files that differ on the left, each marked Added,
// Modified or Deleted under the counts, the unchanged ones too on request;
// the side-by-side line diff of the selected file on the right. Selecting
// another file keeps the previous rows until the new ones arrive; only the
// diff of the file selected last is ever shown.
//
// Changed files that a version of the comparison holds (the version against
// the working folder, the newer one between two versions) can be checked and
// restored from it into the working folder, after a confirmation naming how
// many working files change; the result shows as a notice, a failure in the
// dialog.
BrutalDialog {
    id: dialog
    objectName: "diffDialog"

    required property string projectId
    // The older (from) and newer (to) state: a version text, or empty for
    // the working folder.
    required property string fromVersion
    required property string toVersion
    // The project screen, whose confirm(title, message, onAnswer) asks.
    required property Item screen

    // Files were restored into the working folder.
    signal restored()

    property string selectedFile: ""
    property bool shown: false
    // A restore runs; its failure, or empty.
    property bool busy: false
    property string restoreError: ""

    readonly property real windowWidth: parent ? parent.width : 1000
    readonly property real windowHeight: parent ? parent.height : 800
    readonly property alias files: fileModel
    readonly property alias rows: diffModel

    function stateLabel(state) {
        return state === "" ? qsTr("Working folder") : "v" + state
    }

    title: qsTr("Compare %1 \u2192 %2").arg(stateLabel(fromVersion)).arg(stateLabel(toVersion))
    errorText: restoreError !== "" ? restoreError : fileModel.error

    onOpened: {
        shown = true
        fileModel.load(projectId, fromVersion, toVersion)
    }
    // A running restore destroys the dialog once it has ended.
    onClosed: {
        shown = false
        if (!busy)
            destroy()
    }

    function select(path) {
        selectedFile = path
        diffModel.load(projectId, fromVersion, toVersion, path)
    }

    function restoreChecked() {
        const version = fileModel.restoreVersion
        const paths = fileModel.checkedPaths
        if (version === "" || paths.length === 0 || busy)
            return
        const job = restoreFilesJob.createObject(dialog, { "projectId": projectId, "version": version, "paths": paths })
        jobFlow.run(job, {
            "wanted": () => shown,
            "running": function() {
                busy = true
                restoreError = ""
            },
            "failed": function(error) {
                busy = false
                if (!shown) {
                    destroy()
                    return
                }
                restoreError = error
            },
            "finished": function(notice) {
                busy = false
                if (!shown) {
                    destroy()
                    return
                }
                Notices.show(notice)
                restored()
                fileModel.load(projectId, fromVersion, toVersion)
                if (selectedFile !== "")
                    select(selectedFile)
            }
        })
    }

    JobFlow {
        id: jobFlow
        screen: dialog.screen
    }
    Component {
        id: restoreFilesJob
        RestoreFilesJob {}
    }

    ComparedFilesModel {
        id: fileModel
        // The first file is shown as soon as the list arrives.
        onListChanged: {
            if (dialog.shown && dialog.selectedFile === "" && count > 0)
                dialog.select(pathAt(0))
        }
    }

    FileDiffModel {
        id: diffModel
        removedWordColor: Theme.tint(Theme.error, 0.30)
        addedWordColor: Theme.tint(Theme.success, 0.30)
    }

    Item {
        implicitWidth: Math.max(0, Math.min(dialog.windowWidth - 72, 1100))
        implicitHeight: Math.max(0, Math.min(dialog.windowHeight * 0.68, 600))

        RowLayout {
            anchors.fill: parent
            spacing: 12

            ColumnLayout {
                Layout.preferredWidth: 280
                Layout.maximumWidth: 280
                Layout.fillHeight: true
                spacing: 6

                AppText {
                    objectName: "counts"
                    Layout.fillWidth: true
                    text: fileModel.loading && fileModel.summary === "" ? qsTr("Comparing\u2026") : fileModel.summary
                    textStyle: AppTypography.labelLarge
                    elide: Text.ElideRight
                }
                BrutalCheckRow {
                    objectName: "showUnchanged"
                    Layout.fillWidth: true
                    compact: true
                    title: qsTr("Show unchanged files")
                    subtitle: qsTr("%1 unchanged").arg(fileModel.unchangedCount)
                    checked: fileModel.showUnchanged
                    onToggled: checked => fileModel.showUnchanged = checked
                }
                BrutalDivider {
                    Layout.fillWidth: true
                }
                ListView {
                    id: fileList
                    objectName: "fileList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 2
                    boundsBehavior: Flickable.StopAtBounds
                    model: fileModel
                    T.ScrollBar.vertical: BrutalScrollBar {}
                    delegate: T.ItemDelegate {
                        id: fileRow
                        required property string path
                        required property string status
                        required property string mark
                        required property bool restorable
                        required property bool picked
                        required property int index
                        readonly property bool selected: path === dialog.selectedFile
                        readonly property color tone: status === "added" ? Theme.success
                                                    : status === "deleted" ? Theme.error
                                                    : status === "modified" ? Theme.warning : Theme.textTertiary
                        width: ListView.view.width - 8
                        padding: 8
                        implicitHeight: implicitContentHeight + topPadding + bottomPadding
                        hoverEnabled: true
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: path + ", " + mark
                        onClicked: dialog.select(path)
                        Keys.onReturnPressed: dialog.select(path)
                        Keys.onEnterPressed: dialog.select(path)
                        contentItem: RowLayout {
                            spacing: 8
                            BrutalCheckRow {
                                objectName: "restoreCheck"
                                Accessible.name: qsTr("Restore %1").arg(fileRow.path)
                                visible: fileRow.restorable
                                Layout.alignment: Qt.AlignTop
                                compact: true
                                leftPadding: 0
                                rightPadding: 0
                                checked: fileRow.picked
                                onToggled: checked => fileModel.setChecked(fileRow.index, checked)
                            }
                            AppText {
                                objectName: "mark"
                                Layout.alignment: Qt.AlignTop
                                Layout.preferredWidth: 62
                                text: fileRow.mark
                                textStyle: AppTypography.labelSmall
                                color: fileRow.tone
                            }
                            AppText {
                                Layout.fillWidth: true
                                text: fileRow.path
                                textStyle: AppTypography.bodySmall
                                wrapMode: Text.WrapAnywhere
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                        }
                        background: Rectangle {
                            radius: Theme.radius
                            color: fileRow.selected ? Theme.tint(Theme.accent, 0.12)
                                 : fileRow.hovered ? Theme.tint(Theme.accent, 0.05) : "transparent"
                            border.width: fileRow.activeFocus ? Theme.outline : 0
                            border.color: Theme.accent
                        }
                    }
                }
            }

            BrutalDivider {
                vertical: true
                Layout.fillHeight: true
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: Theme.cardRadius
                color: Theme.surface
                border.width: Theme.outline
                border.color: Theme.ink
                clip: true

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: Theme.outline
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 10
                        spacing: 8
                        AppIcon {
                            name: "code"
                            size: 18
                            color: Theme.textSecondary
                        }
                        AppText {
                            objectName: "diffTitle"
                            Layout.fillWidth: true
                            text: dialog.selectedFile !== "" ? dialog.selectedFile : qsTr("Select a file to compare")
                            textStyle: AppTypography.titleSmall
                            elide: Text.ElideRight
                        }
                        AppText {
                            objectName: "diffState"
                            text: diffModel.loading ? qsTr("Loading")
                                : "\u2212" + diffModel.removedLines + "  +" + diffModel.addedLines
                            textStyle: AppTypography.labelSmall
                            color: Theme.textSecondary
                        }
                    }
                    BrutalDivider {
                        Layout.fillWidth: true
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        BrutalSpinner {
                            anchors.centerIn: parent
                            width: 28
                            height: 28
                            visible: diffModel.loading && diffModel.count === 0
                        }
                        AppText {
                            objectName: "diffMessage"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.margins: 12
                            horizontalAlignment: Text.AlignHCenter
                            visible: !diffModel.loading && (diffModel.error !== "" || diffModel.message !== "")
                            text: diffModel.error !== "" ? diffModel.error : diffModel.message
                            textStyle: AppTypography.mono
                            color: Theme.textSecondary
                            wrapMode: Text.Wrap
                        }
                        ListView {
                            id: rowList
                            objectName: "rowList"
                            anchors.fill: parent
                            anchors.margins: 6
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: diffModel
                            reuseItems: true
                            T.ScrollBar.vertical: BrutalScrollBar {}
                            delegate: DiffSideBySideRow {
                                width: ListView.view.width - 10
                                numberWidth: numberMetrics.width + 12
                            }
                            TextMetrics {
                                id: numberMetrics
                                font: AppTypography.monoSmall.font
                                text: String(diffModel.largestNumber)
                            }
                        }
                    }
                }
            }
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "restoreButton"
            visible: fileModel.restoreVersion !== ""
            text: fileModel.checkedPaths.length === 0 ? qsTr("Restore from v%1").arg(fileModel.restoreVersion)
                : fileModel.checkedPaths.length === 1 ? qsTr("Restore 1 file from v%1").arg(fileModel.restoreVersion)
                : qsTr("Restore %1 files from v%2").arg(fileModel.checkedPaths.length).arg(fileModel.restoreVersion)
            enabled: fileModel.checkedPaths.length > 0 && !dialog.busy
            onClicked: dialog.restoreChecked()
        },
        BrutalTextButton {
            objectName: "copyButton"
            text: qsTr("Copy")
            enabled: !diffModel.loading && diffModel.unifiedText !== ""
            onClicked: {
                const lines = diffModel.copyUnified()
                Notices.show(lines === 1 ? qsTr("Copied 1 line.") : qsTr("Copied %1 lines.").arg(lines))
            }
        },
        BrutalTextButton {
            objectName: "closeButton"
            text: qsTr("Close")
            onClicked: dialog.close()
        }
    ]
}
