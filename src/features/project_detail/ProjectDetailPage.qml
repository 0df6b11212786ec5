import QtQuick
import QtQuick.Controls.Basic
import Kivo

Page {
    id: page

    required property Item router
    // The id of the project shown (text).
    required property string projectId

    title: "Project"
    background: Rectangle { color: Theme.background }

    AppShell {
        anchors.fill: parent
        router: page.router
        routeName: "/home"

        AppText {
            anchors.centerIn: parent
            text: page.title
            textStyle: AppTypography.headlineLarge
        }
    }
}
