import QtQuick
import Kivo

// Invisible grips along the window's edges and corners of a frameless
// window: the pointer shows the matching resize cursor over them, and a drag
// of a few pixels with the button held hands the resize to the window
// manager (DesktopWindow.startResizing), which keeps the window's minimum
// size. A click without a drag starts nothing: a resize handed over on the
// press could miss the release, which then reached the window before the
// window manager, and follow the pointer with no button held. Present only while the window can
// be resized (working phase, not maximised). Fill the window with it, above
// the content.
Item {
    id: frame

    // How far into the window an edge grips, in pixels.
    property int grip: 6

    visible: DesktopWindow.isResizable

    component Grip: MouseArea {
        required property int edges
        property point pressedAt
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        onPressed: function(mouse) { pressedAt = Qt.point(mouse.x, mouse.y) }
        onPositionChanged: function(mouse) {
            if (pressed && Math.abs(mouse.x - pressedAt.x) + Math.abs(mouse.y - pressedAt.y) >= Qt.styleHints.startDragDistance)
                DesktopWindow.startResizing(edges)
        }
    }

    Grip {
        objectName: "leftGrip"
        edges: Qt.LeftEdge
        x: 0; y: frame.grip; width: frame.grip; height: frame.height - 2 * frame.grip
        cursorShape: Qt.SizeHorCursor
    }
    Grip {
        objectName: "rightGrip"
        edges: Qt.RightEdge
        x: frame.width - frame.grip; y: frame.grip; width: frame.grip; height: frame.height - 2 * frame.grip
        cursorShape: Qt.SizeHorCursor
    }
    Grip {
        objectName: "topGrip"
        edges: Qt.TopEdge
        x: frame.grip; y: 0; width: frame.width - 2 * frame.grip; height: frame.grip
        cursorShape: Qt.SizeVerCursor
    }
    Grip {
        objectName: "bottomGrip"
        edges: Qt.BottomEdge
        x: frame.grip; y: frame.height - frame.grip; width: frame.width - 2 * frame.grip; height: frame.grip
        cursorShape: Qt.SizeVerCursor
    }
    Grip {
        objectName: "topLeftGrip"
        edges: Qt.TopEdge | Qt.LeftEdge
        x: 0; y: 0; width: frame.grip * 2; height: frame.grip * 2
        cursorShape: Qt.SizeFDiagCursor
    }
    Grip {
        objectName: "bottomRightGrip"
        edges: Qt.BottomEdge | Qt.RightEdge
        x: frame.width - frame.grip * 2; y: frame.height - frame.grip * 2; width: frame.grip * 2; height: frame.grip * 2
        cursorShape: Qt.SizeFDiagCursor
    }
    Grip {
        objectName: "topRightGrip"
        edges: Qt.TopEdge | Qt.RightEdge
        x: frame.width - frame.grip * 2; y: 0; width: frame.grip * 2; height: frame.grip * 2
        cursorShape: Qt.SizeBDiagCursor
    }
    Grip {
        objectName: "bottomLeftGrip"
        edges: Qt.BottomEdge | Qt.LeftEdge
        x: 0; y: frame.height - frame.grip * 2; width: frame.grip * 2; height: frame.grip * 2
        cursorShape: Qt.SizeBDiagCursor
    }
}
