import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// "Prune Versions": the project's versions newest first, each with a
// checkbox; the current version's cannot be ticked. The ticked versions are
// kept in ticking order. The three pruning ways are requested through the
// signals; the owner runs them.
BrutalDialog {
    id: dialog
    objectName: "pruneDialog"

    // The project as the screen showed it.
    required property var project
    // The versions as loaded when the dialog opened, ascending.
    required property var versions

    signal deleteSelectedRequested(var selection)
    signal keepNewestRequested()
    signal pruneByAgeRequested()

    // Version texts, in the order they were ticked.
    property var selection: []

    readonly property var newestFirst: versions.slice().reverse()
    readonly property real windowHeight: parent ? parent.height : 800

    title: qsTr("Prune Versions")

    onClosed: destroy()

    function setTicked(version, ticked) {
        const next = selection.filter(v => v !== version)
        if (ticked)
            next.push(version)
        selection = next
    }

    Item {
        implicitWidth: 560
        implicitHeight: dialog.versions.length === 0 ? emptyText.implicitHeight
                                                      : Math.min(versionList.contentHeight, dialog.windowHeight * 0.5)

        AppText {
            id: emptyText
            objectName: "emptyText"
            visible: dialog.versions.length === 0
            text: qsTr("No versions available.")
            textStyle: AppTypography.bodyMedium
            color: Theme.textSecondary
        }

        ListView {
            id: versionList
            objectName: "versionList"
            anchors.fill: parent
            visible: dialog.versions.length > 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.newestFirst
            T.ScrollBar.vertical: BrutalScrollBar {}
            delegate: BrutalCheckRow {
                required property var modelData
                readonly property bool isCurrent: modelData.version === dialog.project.currentVersion
                objectName: "version:" + modelData.version
                width: ListView.view.width - 10
                title: "v" + modelData.version
                subtitle: isCurrent ? qsTr("Current version \u2014 cannot be pruned") : modelData.message
                subtitleLines: 2
                enabled: !isCurrent
                checked: dialog.selection.indexOf(modelData.version) >= 0
                onToggled: value => dialog.setTicked(modelData.version, value)
            }
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: dialog.close()
        },
        BrutalTextButton {
            objectName: "keepNewestButton"
            text: qsTr("Keep Newest N")
            onClicked: dialog.keepNewestRequested()
        },
        BrutalTextButton {
            objectName: "pruneByAgeButton"
            text: qsTr("Prune by Age")
            onClicked: dialog.pruneByAgeRequested()
        },
        BrutalButton {
            objectName: "deleteSelectedButton"
            text: qsTr("Delete Selected")
            variant: "primary"
            enabled: dialog.selection.length > 0
            onClicked: dialog.deleteSelectedRequested(dialog.selection)
        }
    ]
}
