import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// One file's history: the versions in which `path` appeared, changed or went
// away, newest first, each with its date and message (the left column), and
// the chosen one's unified diff against the version before it (the right
// one; the first version's copy against none). The newest change is chosen
// when the list arrives; Up and Down choose another. Failures show in the
// dialog.
BrutalDialog {
    id: dialog
    objectName: "fileHistoryDialog"

    required property string projectId
    required property string path

    property var changes: []
    property bool loading: true
    property int chosen: -1
    property string diffText: ""
    property bool diffLoading: false
    // Counts diff requests; only the newest one may fill the diff.
    property int diffCounter: 0
    readonly property real windowWidth: parent ? parent.width : 1000
    readonly property real windowHeight: parent ? parent.height : 800

    title: qsTr("History of %1").arg(path)
    width: Math.min(1100, windowWidth - 48)

    onOpened: {
        ProjectTabsActions.fileHistory(projectId, path, function(error, rows) {
            if (!dialog) return
            loading = false
            errorText = error
            changes = error === "" ? rows : []
            if (changes.length > 0) choose(0)
        })
    }
    onClosed: destroy()

    function choose(index) {
        chosen = index
        diffCounter += 1
        const request = diffCounter
        const change = changes[index]
        diffLoading = true
        ProjectTabsActions.fileChangeDiff(projectId, path, change.version, change.previous, function(error, text) {
            if (!dialog || dialog.diffCounter !== request) return
            diffLoading = false
            errorText = error
            diffText = error === "" ? text : ""
        })
    }

    function changeText(change) {
        const how = change.change === "added" ? (change.previous === "" ? qsTr("Added") : qsTr("Added again"))
                  : change.change === "deleted" ? qsTr("Deleted") : qsTr("Modified")
        return how + " · " + DateText.format(change.createdAt, "MMM d, yyyy · HH:mm")
    }

    function lineColor(line) {
        if (line.startsWith("+++") || line.startsWith("---")) return Theme.text
        if (line.startsWith("@@")) return Theme.textSecondary
        if (line.startsWith("+")) return Theme.success
        if (line.startsWith("-")) return Theme.error
        return Theme.text
    }

    RowLayout {
        width: dialog.availableWidth
        height: Math.max(0, Math.min(dialog.windowHeight * 0.62, 560))
        spacing: 12

        ColumnLayout {
            // Its children fill it; the diff takes the rest of the row.
            Layout.fillWidth: false
            Layout.preferredWidth: Math.min(340, dialog.availableWidth * 0.38)
            Layout.fillHeight: true
            spacing: 8

            BrutalProgressBar {
                Layout.fillWidth: true
                visible: dialog.loading
                indeterminate: true
            }
            AppText {
                objectName: "noChanges"
                visible: !dialog.loading && dialog.changes.length === 0 && dialog.errorText === ""
                text: qsTr("No version holds this file.")
                textStyle: AppTypography.bodyMedium
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ListView {
                id: changeList
                objectName: "changeList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: BrutalScrollBar {}
                // The dialog opens with the keyboard here: Up and Down choose.
                activeFocusOnTab: true
                Accessible.role: Accessible.List
                Accessible.name: qsTr("Versions that changed the file")
                currentIndex: dialog.chosen
                Keys.onUpPressed: if (dialog.chosen > 0) dialog.choose(dialog.chosen - 1)
                Keys.onDownPressed: if (dialog.chosen < dialog.changes.length - 1) dialog.choose(dialog.chosen + 1)
                model: dialog.changes
                delegate: BrutalCard {
                    id: card
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === dialog.chosen
                    objectName: "change:" + modelData.version
                    Accessible.role: Accessible.ListItem
                    Accessible.name: "v" + modelData.version + ", " + dialog.changeText(modelData) + ", " + modelData.message
                    Accessible.selected: selected
                    width: changeList.width - 12
                    padding: 12
                    outlineColor: selected ? Theme.accent : Theme.ink

                    TapHandler { onTapped: dialog.choose(card.index) }

                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 2
                        AppText {
                            Layout.fillWidth: true
                            text: "v" + card.modelData.version
                            textStyle: AppTypography.titleMedium
                            color: card.selected ? Theme.accent : Theme.text
                        }
                        AppText {
                            Layout.fillWidth: true
                            text: dialog.changeText(card.modelData)
                            textStyle: AppTypography.bodySmall
                            color: Theme.textSecondary
                            elide: Text.ElideRight
                        }
                        AppText {
                            Layout.fillWidth: true
                            text: card.modelData.message
                            textStyle: AppTypography.bodySmall
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }

        BrutalCard {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 12

            BrutalSpinner {
                anchors.centerIn: parent
                visible: dialog.diffLoading
                width: 32
                height: 32
                strokeWidth: 3
            }
            AppText {
                anchors.centerIn: parent
                visible: !dialog.diffLoading && dialog.chosen >= 0 && dialog.diffText === "" && dialog.errorText === ""
                text: qsTr("No differences.")
                textStyle: AppTypography.bodyMedium
                color: Theme.textSecondary
            }
            ListView {
                id: diffLines
                objectName: "diffLines"
                anchors.fill: parent
                visible: !dialog.diffLoading
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: BrutalScrollBar {}
                model: dialog.diffText === "" ? [] : dialog.diffText.replace(/\n$/, "").split("\n")
                delegate: Text {
                    required property string modelData
                    width: diffLines.width - 12
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font: AppTypography.monoSmall.font
                    color: dialog.lineColor(modelData)
                }
            }
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "closeButton"
            text: qsTr("Close")
            onClicked: dialog.close()
        }
    ]
}
