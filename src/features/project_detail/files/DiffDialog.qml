import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// Compares two versions file by file: the files either version holds on the
// left, the positional comparison of the selected one on the right. Selecting
// another file keeps the previous rows until the new ones arrive; only the
// comparison of the file selected last is ever shown.
BrutalDialog {
    id: dialog
    objectName: "diffDialog"

    required property string projectId
    // The older (from) and newer (to) version.
    required property string fromVersion
    required property string toVersion

    readonly property string loadingText: "Loading\u2026"

    property var files: []
    property string selectedFile: ""
    property string diffText: loadingText
    property bool shown: false
    // Numbers the comparisons asked for; only the latest one's rows are taken.
    property int _latestRequest: 0

    readonly property real windowWidth: parent ? parent.width : 1000
    readonly property real windowHeight: parent ? parent.height : 800
    readonly property bool loading: diffText === loadingText
    readonly property alias rows: rowModel

    title: "Compare v" + fromVersion + " \u2192 v" + toVersion

    onOpened: {
        shown = true
        load()
    }
    onClosed: {
        shown = false
        destroy()
    }

    function load() {
        ProjectActions.compareFileList(projectId, fromVersion, toVersion, function(error, list) {
            if (error !== "" || list === null || !shown)
                return
            files = list
            if (list.length > 0)
                select(list[0])
        })
    }

    function select(path) {
        selectedFile = path
        const request = ++_latestRequest
        ProjectActions.compareFile(projectId, fromVersion, toVersion, path, function(error, text) {
            if (error !== "" || text === null || !shown || request !== _latestRequest)
                return
            diffText = text
        })
    }

    DiffRowsModel {
        id: rowModel
        text: dialog.loading ? "" : dialog.diffText
    }

    Item {
        implicitWidth: Math.max(0, Math.min(dialog.windowWidth - 72, 900))
        implicitHeight: Math.max(0, Math.min(dialog.windowHeight * 0.68, 600))

        RowLayout {
            anchors.fill: parent
            spacing: 12

            ListView {
                id: fileList
                objectName: "fileList"
                Layout.preferredWidth: 260
                Layout.fillHeight: true
                clip: true
                spacing: 2
                boundsBehavior: Flickable.StopAtBounds
                model: dialog.files
                T.ScrollBar.vertical: BrutalScrollBar {}
                delegate: T.ItemDelegate {
                    id: fileRow
                    required property string modelData
                    readonly property bool selected: modelData === dialog.selectedFile
                    width: ListView.view.width - 8
                    padding: 8
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    hoverEnabled: true
                    onClicked: dialog.select(modelData)
                    contentItem: RowLayout {
                        spacing: 8
                        AppIcon {
                            Layout.alignment: Qt.AlignTop
                            name: "insert_drive_file"
                            size: 18
                            color: fileRow.selected ? Theme.accent : Theme.textSecondary
                        }
                        AppText {
                            Layout.fillWidth: true
                            text: fileRow.modelData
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
                            text: dialog.selectedFile !== "" ? dialog.selectedFile : "Select a file to compare"
                            textStyle: AppTypography.titleSmall
                            elide: Text.ElideRight
                        }
                        AppText {
                            objectName: "diffState"
                            text: dialog.loading ? "Loading" : "Diff"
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
                            visible: dialog.loading
                        }
                        ListView {
                            id: rowList
                            objectName: "rowList"
                            anchors.fill: parent
                            anchors.margins: 6
                            visible: !dialog.loading
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: rowModel
                            reuseItems: true
                            T.ScrollBar.vertical: BrutalScrollBar {}
                            delegate: DiffLineDelegate {
                                width: ListView.view.width - 10
                                numberWidth: numberMetrics.width + 12
                            }
                            TextMetrics {
                                id: numberMetrics
                                font: AppTypography.monoSmall.font
                                text: String(rowModel.count)
                            }
                        }
                    }
                }
            }
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "copyButton"
            text: "Copy"
            enabled: !dialog.loading && rowModel.count > 0
            onClicked: {
                rowModel.copyAll()
                Notices.show("Copied " + rowModel.count + (rowModel.count === 1 ? " line." : " lines."))
            }
        },
        BrutalTextButton {
            objectName: "closeButton"
            text: "Close"
            onClicked: dialog.close()
        }
    ]
}
