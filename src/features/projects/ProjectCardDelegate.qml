import QtQuick
import QtQuick.Layouts
import Kivo

// One project of the projects list, clickable as a whole: folder tile, name
// with the status dot and the current version, the description (or the
// folder), and a wrapping row of facts. Tab stops on it; Enter or Space
// opens it, Up and Down move to the card above or below. Its tooltip and
// its accessible description give the full name and the folder.
BrutalCard {
    id: card

    // Roles of ProjectListModel.
    required property var project
    required property string status
    required property int completion

    // The dot: amber for uncommitted changes, else red for overdue goals, else green.
    readonly property color statusColor: status === "changes" ? Theme.warning
                                       : status === "overdue" ? Theme.error : Theme.success
    readonly property string statusText: status === "changes" ? qsTr("uncommitted changes")
                                       : status === "overdue" ? qsTr("overdue goals") : qsTr("clean")

    signal opened(string projectId)

    objectName: "projectCard:" + project.name
    shadow: hover.hovered || activeFocus
    padding: 16
    focusable: true

    Accessible.name: project.name + qsTr(", version ") + project.currentVersion + ", " + statusText
    Accessible.description: project.path
    Accessible.onPressAction: card.opened(card.project.id)
    Keys.onReturnPressed: card.opened(card.project.id)
    Keys.onEnterPressed: card.opened(card.project.id)
    Keys.onSpacePressed: card.opened(card.project.id)
    Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: card.opened(card.project.id)
    }
    BrutalTooltip {
        objectName: "cardTooltip"
        text: card.project.name + "\n" + card.project.path
        visible: hover.hovered
        x: 16
        y: card.height + 4
    }

    RowLayout {
        anchors.fill: parent
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            radius: Theme.radius
            color: Theme.tint(Theme.accent, 0.15)
            border.width: Theme.thinOutline
            border.color: Theme.accent

            AppIcon {
                anchors.centerIn: parent
                name: "folder"
                size: 22
                color: Theme.accent
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                AppText {
                    objectName: "name"
                    // Its own width when there is room, cut with an ellipsis
                    // otherwise; rounded up, as a fractional text width cut
                    // down would elide a name that fits.
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth) + 1
                    text: card.project.name
                    textStyle: AppTypography.titleLarge
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    objectName: "statusDot"
                    Layout.preferredWidth: 10
                    Layout.preferredHeight: 10
                    radius: 5
                    color: card.statusColor
                    border.width: 1
                    border.color: Theme.ink
                }
                AppText {
                    objectName: "version"
                    text: "v" + card.project.currentVersion
                    textStyle: AppTypography.mono
                    color: Theme.accent
                }
                Item { Layout.fillWidth: true }
            }

            AppText {
                objectName: "subtitle"
                Layout.fillWidth: true
                text: card.project.description !== "" ? card.project.description : card.project.path
                textStyle: AppTypography.bodyMedium
                color: Theme.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            Flow {
                objectName: "facts"
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 16

                Repeater {
                    model: [
                        { "text": (card.project.versionCount === 1 ? qsTr("1 version") : qsTr("%1 versions").arg(card.project.versionCount)), "alert": false },
                        { "text": qsTr("%1 open goals").arg(card.project.openGoalsCount), "alert": false },
                        { "text": qsTr("%1 completed").arg(card.project.completedGoalsCount), "alert": false },
                        { "text": qsTr("Completion %1%").arg(card.completion), "alert": false }
                    ].concat(card.project.overdueGoalsCount > 0
                             ? [{ "text": qsTr("%1 overdue").arg(card.project.overdueGoalsCount), "alert": true }] : [])
                     .concat([{ "text": qsTr("Modified %1").arg(DateText.format(card.project.lastModifiedAt, "MMM d, HH:mm")),
                                "alert": false }])

                    AppText {
                        required property var modelData
                        objectName: "fact"
                        text: modelData.text
                        textStyle: modelData.alert ? AppTypography.labelMedium : AppTypography.bodySmall
                        color: modelData.alert ? Theme.error : Theme.textTertiary
                    }
                }
            }
        }

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            name: "chevron_right"
            size: 24
            color: Theme.textSecondary
        }
    }
}
