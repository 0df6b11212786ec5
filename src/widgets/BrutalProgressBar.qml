import QtQuick
import QtQuick.Templates as T
import Kivo

// A flat progress bar: a track in ink at 30 % and an accent indicator, square
// ends. Indeterminate: a third-wide block sweeping across.
T.ProgressBar {
    id: control

    property color trackColor: Theme.tint(Theme.ink, 0.3)
    property color indicatorColor: Theme.accent

    implicitWidth: 200
    implicitHeight: 4

    background: Rectangle {
        color: control.trackColor
    }

    contentItem: Item {
        clip: true

        Rectangle {
            visible: !control.indeterminate
            width: control.visualPosition * parent.width
            height: parent.height
            color: control.indicatorColor
        }

        Rectangle {
            id: sweep
            visible: control.indeterminate
            width: parent.width / 3
            height: parent.height
            color: control.indicatorColor

            XAnimator on x {
                from: -sweep.width
                to: control.width
                duration: 1200
                loops: Animation.Infinite
                running: control.indeterminate && control.visible
                easing.type: Easing.InOutQuad
            }
        }
    }
}
