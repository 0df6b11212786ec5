import QtQuick
import QtQuick.Controls.Basic
import Kivo

Page {
    id: page

    required property Item router

    title: "Home"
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
