import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// A checkbox row with a title and a subtitle under it. `toggled(checked)`
// reports a click with the new state; the owner sets `checked`.
T.AbstractButton {
    id: row

    property string title
    property string subtitle
    property int subtitleLines: 1
    property bool compact: false
    property bool monoTitle: false

    signal toggled(bool checked)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.checkable: true
    Accessible.checked: checked
    leftPadding: 8
    rightPadding: 8
    topPadding: compact ? 4 : 6
    bottomPadding: compact ? 4 : 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    onClicked: toggled(!checked)
    Keys.onReturnPressed: toggled(!checked)
    Keys.onEnterPressed: toggled(!checked)
    HoverHandler {
        cursorShape: row.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            objectName: "box"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 20
            implicitHeight: 20
            radius: Theme.radius
            color: row.checked ? Theme.accent : Theme.surface
            border.width: row.visualFocus ? Theme.focusOutline : Theme.outline
            border.color: row.visualFocus ? Theme.accent : Theme.ink
            opacity: row.enabled ? 1 : 0.45
            AppIcon {
                anchors.centerIn: parent
                visible: row.checked
                name: "check"
                size: 16
                color: Theme.textOnAccent
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            AppText {
                Layout.fillWidth: true
                text: row.title
                textStyle: row.monoTitle ? AppTypography.mono : AppTypography.titleSmall
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            AppText {
                Layout.fillWidth: true
                visible: row.subtitle !== ""
                text: row.subtitle
                textStyle: AppTypography.bodySmall
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: row.subtitleLines
                elide: Text.ElideRight
            }
        }
    }

    background: Rectangle {
        radius: Theme.radius
        color: row.hovered && row.enabled ? Theme.tint(Theme.accent, 0.08) : "transparent"
    }
}
