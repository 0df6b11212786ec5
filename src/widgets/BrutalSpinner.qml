import QtQuick
import QtQuick.Shapes
import Kivo

// A circular, indeterminate progress spinner: a three-quarter arc turning
// once a second.
Item {
    id: spinner

    property color color: Theme.accent
    property real strokeWidth: 2.5
    property bool running: visible

    implicitWidth: 18
    implicitHeight: 18

    Shape {
        id: arc
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.width / 2
                centerY: spinner.height / 2
                radiusX: (spinner.width - spinner.strokeWidth) / 2
                radiusY: (spinner.height - spinner.strokeWidth) / 2
                startAngle: 0
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
