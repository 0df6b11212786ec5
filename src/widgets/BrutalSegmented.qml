import QtQuick
import QtQuick.Templates as T
import Kivo

// A segmented control: one outlined row of segments (2 px ink outline, 4 px
// corners, 1.5 px ink lines between), the selected segment filled with the
// accent and white text. `options` is a list of { value, label, icon? };
// clicking or activating a segment emits activated(value) (the owner sets
// `currentValue`).
Item {
    id: segmented

    property var options: []
    property var currentValue

    signal activated(var value)

    implicitWidth: row.implicitWidth
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.surface
    }

    Row {
        id: row
        anchors.fill: parent

        Repeater {
            model: segmented.options

            T.AbstractButton {
                id: segment

                required property var modelData
                required property int index
                readonly property bool selected: modelData.value === segmented.currentValue

                height: row.height
                leftPadding: 16
                rightPadding: 16
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                focusPolicy: Qt.StrongFocus
                checkable: false
                text: modelData.label
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: selected

                onClicked: segmented.activated(modelData.value)
                Keys.onReturnPressed: segmented.activated(modelData.value)
                Keys.onEnterPressed: segmented.activated(modelData.value)

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                background: Rectangle {
                    color: segment.selected ? Theme.accent
                         : segment.hovered ? Theme.tint(Theme.accent, 0.12) : "transparent"
                    radius: Theme.radius
                    // Square the inner corners: only the row's outer corners are round.
                    Rectangle {
                        visible: segment.index > 0
                        width: parent.radius
                        height: parent.height
                        color: parent.color
                    }
                    Rectangle {
                        visible: segment.index < segmented.options.length - 1
                        x: parent.width - width
                        width: parent.radius
                        height: parent.height
                        color: parent.color
                    }
                    Rectangle {
                        visible: segment.index > 0
                        width: Theme.thinOutline
                        height: parent.height
                        color: Theme.ink
                    }
                }

                contentItem: Row {
                    spacing: 6
                    AppIcon {
                        visible: !!segment.modelData.icon
                        anchors.verticalCenter: parent.verticalCenter
                        name: segment.modelData.icon ?? ""
                        size: 16
                        color: segment.selected ? Theme.textOnAccent : Theme.text
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: segment.text
                        textStyle: AppTypography.labelLarge
                        color: segment.selected ? Theme.textOnAccent : Theme.text
                    }
                }

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 3
                    visible: segment.visualFocus
                    color: "transparent"
                    radius: Theme.radius
                    border.width: Theme.outline
                    border.color: segment.selected ? Theme.textOnAccent : Theme.accent
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: "transparent"
        border.width: Theme.outline
        border.color: Theme.ink
    }
}
