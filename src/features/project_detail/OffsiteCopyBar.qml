import QtQuick
import QtQuick.Layouts
import Kivo

// The project's off-site copy: "Copied <when> to <remote>" (and that the
// current version is not in it, when it is newer) or "Not copied yet", and
// "Copy now", which copies the project to every remote in the
// background; while a copy runs (also the one after a commit) its progress
// shows here with Cancel. Shown once an off-site copy is set up in Settings.
ColumnLayout {
    id: bar

    required property string projectId
    // The project's current version, to tell a copy that holds it from an older one.
    property string currentVersion: ""

    // The newest copy as OffsiteCopies.copyStatus gives it; empty when never copied.
    property var status: ({})
    property bool copying: OffsiteCopies.isCopying(projectId)
    readonly property WorkTask task: OffsiteCopies.copyTask(projectId)
    readonly property string statusText: status.copiedAt
        ? qsTr("Copied %1").arg(DateText.format(status.copiedAt, "MMM d, yyyy HH:mm")) + " " + qsTr("to %1").arg(status.remote)
        : qsTr("Not copied yet")
    // The newest copy holds an older version than the current one.
    readonly property bool behind: status.copiedAt !== undefined && currentVersion !== "" && status.version !== currentVersion
    // Cleared when the bar goes, so a late status leaves it alone.
    property var _guard: ({ "alive": true })

    visible: OffsiteCopies.remotes.length > 0
    spacing: 8

    function refresh() {
        const guard = _guard
        OffsiteCopies.copyStatus(projectId, function(error, result) {
            if (guard.alive && error === "")
                bar.status = result
        })
    }

    Component.onCompleted: refresh()
    Component.onDestruction: _guard.alive = false
    onProjectIdChanged: refresh()

    Connections {
        target: OffsiteCopies
        function onCopyingChanged(id) {
            if (id === bar.projectId)
                bar.copying = OffsiteCopies.isCopying(bar.projectId)
        }
        function onCopyEnded(id, error, notice) {
            if (id !== bar.projectId)
                return
            bar.refresh()
            if (error !== "")
                Notices.show(bar.task.cancelling ? qsTr("Copy cancelled.") : qsTr("Off-site copy failed: %1").arg(error))
            else if (notice !== "")
                Notices.show(notice)
        }
        function onPasswordNeeded(remote, id) {
            if (id !== bar.projectId)
                return
            const dialog = passwordDialog.createObject(bar, { "remote": remote })
            dialog.provided.connect(() => OffsiteCopies.copyNow(bar.projectId))
            dialog.open()
        }
    }

    Component {
        id: passwordDialog
        RemotePasswordDialog {}
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        AppIcon {
            name: bar.status.copiedAt ? "cloud_done" : "cloud_queue"
            size: 16
            color: Theme.textSecondary
        }
        AppText {
            objectName: "offsiteStatusText"
            Layout.fillWidth: true
            text: bar.behind ? bar.statusText + " \u00b7 " + qsTr("v%1 not copied yet").arg(bar.currentVersion) : bar.statusText
            textStyle: AppTypography.bodyMedium
            color: Theme.textSecondary
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        BrutalButton {
            objectName: "copyNowButton"
            variant: "outline"
            text: qsTr("Copy now")
            iconName: "cloud_upload"
            loading: bar.copying
            enabled: !bar.copying
            onClicked: OffsiteCopies.copyNow(bar.projectId)
        }
    }
    TaskProgress {
        objectName: "copyProgress"
        Layout.fillWidth: true
        visible: bar.copying
        task: bar.task
        cancellable: true
    }
}
