import QtQuick
import QtQuick.Layouts
import Kivo

// The quiet line saying what the ignore rules leave out of the working folder
// ("14 files not tracked (build/, *.log …) — see .vaultignore"), shown whether
// or not there are changes, so that "Clean" never hides untracked files.
RowLayout {
    id: notice

    // The line, or empty (then the notice is hidden).
    required property string message

    visible: message !== ""
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: message

    AppIcon {
        name: "visibility_off"
        size: 16
        color: Theme.textSecondary
    }
    AppText {
        objectName: "ignoredFilesText"
        Layout.fillWidth: true
        text: notice.message
        textStyle: AppTypography.bodyMedium
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }
}
