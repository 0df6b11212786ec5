import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// One notification: its icon in a tile of its kind's colour, the title with
// the kind's chip, the message (two lines at most), the project name and the
// date, and a chevron. Drawn in the kind's colour with a thin frame of it.
T.AbstractButton {
    id: tile

    // A notification's roles (of NotificationListModel): kind, title,
    // message, projectId, projectName, date, icon.
    required property var notification
    readonly property color kindColor: NotificationKinds.color(notification.kind)

    signal tapped()

    implicitHeight: Math.max(72, implicitContentHeight + topPadding + bottomPadding)
    padding: 12
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: notification.title
    Accessible.description: notification.projectName

    onClicked: tile.tapped()
    Keys.onReturnPressed: tile.tapped()
    Keys.onEnterPressed: tile.tapped()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    // What elision cut off, in full.
    BrutalTooltip {
        visible: tile.hovered && (titleText.truncated || sourceText.truncated)
        text: tile.notification.title + "\n" + tile.notification.projectName
    }

    background: Rectangle {
        radius: Theme.radius
        color: tile.hovered ? Theme.tint(tile.kindColor, 0.06) : Theme.surface
        border.width: tile.visualFocus ? Theme.outline : Theme.thinOutline
        border.color: tile.visualFocus ? Theme.accent : tile.kindColor
    }

    contentItem: RowLayout {
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: Theme.radius
            color: Theme.tint(tile.kindColor, 0.15)
            AppIcon {
                anchors.centerIn: parent
                name: tile.notification.icon || NotificationKinds.icon(tile.notification.kind)
                size: 20
                color: tile.kindColor
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                AppText {
                    id: titleText
                    Layout.fillWidth: true
                    text: tile.notification.title
                    textStyle: AppTypography.titleMedium
                    elide: Text.ElideRight
                }
                NotificationKindChip {
                    text: NotificationKinds.label(tile.notification.kind)
                    kindColor: tile.kindColor
                }
            }
            AppText {
                Layout.fillWidth: true
                text: tile.notification.message
                textStyle: AppTypography.bodyMedium
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            // The project's name gives way first: the date always shows.
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                AppText {
                    id: sourceText
                    // Its whole width while there is room; less (elided) only when the row is short.
                    Layout.preferredWidth: implicitWidth
                    Layout.minimumWidth: 0
                    text: tile.notification.projectName
                    textStyle: AppTypography.bodySmall
                    color: Theme.textTertiary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                AppText {
                    objectName: "date"
                    // A deadline is a day: its midnight is not shown as a time.
                    text: " · " + DateText.format(tile.notification.date,
                                                  DateText.format(tile.notification.date, "HH:mm") === "00:00"
                                                  ? "MMM d" : "MMM d, HH:mm")
                    textStyle: AppTypography.bodySmall
                    color: Theme.textTertiary
                }
                Item { Layout.fillWidth: true }
            }
        }

        AppIcon {
            name: "chevron_right"
            color: Theme.textTertiary
        }
    }
}
