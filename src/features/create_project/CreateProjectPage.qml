import QtQuick
import QtQuick.Controls.Basic
import Kivo

Page {
    id: page

    required property Item router

    title: "Create Project"
    background: Rectangle { color: Theme.background }

    Label {
        anchors.centerIn: parent
        text: page.title
        color: Theme.text
        font.pixelSize: 24
        font.weight: Font.Bold
    }
}
