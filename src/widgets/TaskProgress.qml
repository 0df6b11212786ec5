import QtQuick
import QtQuick.Layouts
import Kivo

// The progress of a WorkTask: its phase, a bar (sweeping until the first
// report) and the counts with the time left, and "Cancel" when the work can
// be stopped.
ColumnLayout {
    id: progress
    objectName: "taskProgress"

    required property WorkTask task
    // Shows "Cancel", which asks the task to stop.
    property bool cancellable: false

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        AppText {
            objectName: "taskPhase"
            Layout.fillWidth: true
            text: progress.task.cancelling ? qsTr("Cancelling\u2026")
                                           : progress.task.phase !== "" ? progress.task.phase : qsTr("Starting\u2026")
            textStyle: AppTypography.labelMedium
            elide: Text.ElideRight
        }
        BrutalTextButton {
            objectName: "taskCancelButton"
            visible: progress.cancellable
            enabled: !progress.task.cancelling
            text: qsTr("Cancel")
            onClicked: progress.task.cancel()
        }
    }
    BrutalProgressBar {
        objectName: "taskBar"
        Layout.fillWidth: true
        indeterminate: progress.task.fraction < 0
        value: Math.max(0, progress.task.fraction)
    }
    AppText {
        objectName: "taskDetail"
        Layout.fillWidth: true
        visible: text !== ""
        text: progress.task.detail
        textStyle: AppTypography.bodySmall
        color: Theme.textSecondary
        elide: Text.ElideRight
    }
}
