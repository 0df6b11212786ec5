import QtQuick
import QtQuick.Controls.Basic
import Kivo

// The first screen, shown while the window has its small splash size. After
// 1.6 s it enlarges the window and hands over to the home dashboard; leaving it
// earlier cancels the hand-over.
Page {
    id: page

    required property Item router

    title: "Kivo Project Manager"
    background: Rectangle { color: Theme.background }

    Column {
        anchors.centerIn: parent
        spacing: 8

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.title
            color: Theme.text
            font.pixelSize: 24
            font.weight: Font.Bold
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, page.width - 48)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Local project management and immutable filesystem versioning."
            color: Theme.textSecondary
            font.pixelSize: 16
        }
    }

    Timer {
        interval: 1600
        running: true
        onTriggered: {
            DesktopWindow.restoreNormalWindow()
            if (page.StackView.status === StackView.Active)
                page.router.replace("/home")
        }
    }
}
