import QtQuick
import QtQuick.Controls.Basic
import Kivo

Page {
    id: page

    required property Item router

    title: "Settings"
    background: Rectangle { color: Theme.background }

    AppShell {
        anchors.fill: parent
        router: page.router
        routeName: "/settings"

        AppText {
            anchors.centerIn: parent
            text: page.title
            textStyle: AppTypography.headlineLarge
        }
    }
}
