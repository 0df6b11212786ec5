import QtQuick
import QtQuick.Layouts
import Kivo

// One insight of the dashboard: an icon in the tone's colour, the title in
// capitals, the value and the explaining line.
BrutalCard {
    id: card

    property string title
    property string value
    property string detail
    // DashboardSummary's tone name; it picks the icon and the colour.
    property string tone

    readonly property var toneLooks: ({
        "changes": { "icon": "edit_note", "color": Theme.warning },
        "clean": { "icon": "check_circle", "color": Theme.success },
        "overdue": { "icon": "warning", "color": Theme.error },
        "onTrack": { "icon": "trending_up", "color": Theme.info },
        "momentum": { "icon": "show_chart", "color": Theme.accent }
    })
    readonly property var look: toneLooks[tone] ?? toneLooks.momentum
    readonly property color toneColor: look.color

    shadow: true
    Accessible.name: title + ": " + value
    Accessible.description: detail

    RowLayout {
        anchors.fill: parent
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            radius: Theme.radius
            color: Theme.tint(card.toneColor, 0.15)
            border.width: Theme.outline
            border.color: card.toneColor

            AppIcon {
                objectName: "icon"
                anchors.centerIn: parent
                name: card.look.icon
                size: 24
                color: card.toneColor
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2

            AppText {
                objectName: "title"
                Layout.fillWidth: true
                text: card.title.toUpperCase()
                textStyle: AppTypography.overline
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
            AppText {
                objectName: "value"
                Layout.fillWidth: true
                text: card.value
                textStyle: AppTypography.headlineMedium
                elide: Text.ElideRight
            }
            AppText {
                objectName: "detail"
                Layout.fillWidth: true
                text: card.detail
                textStyle: AppTypography.bodySmall
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }
        }
    }
}
