import QtQuick
import QtQuick.Templates as T
import Kivo

// The shared button: a 2 px outlined box on a hard 3 px shadow that moves onto
// its shadow while pressed. Variants "primary" (accent), "outline" (surface)
// and "danger" (red). A disabled button is dimmed, loses its shadow and
// ignores the pointer and keys. A focused one has an accent ring around it. `loading` replaces the icon with a
// spinner and leaves the button enabled; pass `enabled: false` to block a
// second click. Space and Enter activate a focused button.
T.AbstractButton {
    id: control

    property string variant: "primary"
    // A Material Icons name drawn before the label, or empty.
    property string iconName: ""
    property bool loading: false

    readonly property color backgroundColor: variant === "outline" ? Theme.surface
                                           : variant === "danger" ? Theme.danger : Theme.accent
    readonly property color foregroundColor: variant === "outline" ? Theme.text : Theme.textOnAccent
    readonly property int animationDuration: 80
    // How far the box has moved towards its shadow; the pressed box covers it.
    property real pressOffset: control.pressed ? Theme.buttonShadowOffset : 0
    Behavior on pressOffset { NumberAnimation { duration: control.animationDuration } }

    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    leftPadding: 20
    rightPadding: 20
    topPadding: 12
    bottomPadding: 12
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    font: AppTypography.button.font
    opacity: enabled ? 1 : 0.45

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    background: Item {
        Rectangle {
            objectName: "shadow"
            x: Theme.buttonShadowOffset
            y: Theme.buttonShadowOffset
            width: parent.width
            height: parent.height
            radius: Theme.radius
            color: Theme.shadow
            opacity: control.enabled && !control.pressed ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: control.animationDuration } }
        }
        Rectangle {
            objectName: "box"
            x: control.pressOffset
            y: control.pressOffset
            width: parent.width
            height: parent.height
            radius: Theme.radius
            color: control.backgroundColor
            border.width: Theme.outline
            border.color: Theme.ink
            Behavior on color { ColorAnimation { duration: control.animationDuration } }
        }
        // The keyboard focus: a 3 px ring in the accent colour around the
        // button, on the page's background, so it shows on accent buttons too.
        Rectangle {
            objectName: "focusRing"
            x: control.pressOffset - 5
            y: control.pressOffset - 5
            width: parent.width + 10
            height: parent.height + 10
            radius: Theme.radius + 5
            color: "transparent"
            border.width: Theme.focusOutline
            border.color: Theme.accent
            visible: control.visualFocus
        }
    }

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight

        Row {
            id: content
            x: (parent.width - width) / 2 + control.pressOffset
            y: (parent.height - height) / 2 + control.pressOffset
            spacing: 8

            BrutalSpinner {
                objectName: "spinner"
                visible: control.loading
                anchors.verticalCenter: parent.verticalCenter
                color: control.foregroundColor
            }
            AppIcon {
                objectName: "icon"
                visible: !control.loading && control.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: control.iconName
                size: 18
                color: control.foregroundColor
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                textStyle: AppTypography.button
                color: control.foregroundColor
            }
        }
    }
}
