import QtQuick
import QtQuick.Controls.Basic
import Kivo

Page {
    id: page

    required property Item router

    title: "Create Project"
    background: Rectangle { color: Theme.background }

    AppShell {
        anchors.fill: parent
        router: page.router
        routeName: "/create-project"

        AppText {
            anchors.centerIn: parent
            text: page.title
            textStyle: AppTypography.headlineLarge
        }
    }
}
