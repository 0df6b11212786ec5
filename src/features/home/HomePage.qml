import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kivo

// The dashboard under "/home": seven statistics and three insights over the
// shared project list. It reads no files and keeps no state; it redraws
// whenever the list reloads.
Page {
    id: page

    required property Item router

    readonly property AsyncCell projects: Providers.projects

    title: qsTr("Home")
    Accessible.name: page.title
    background: Rectangle { color: Theme.background }

    DashboardSummary {
        id: summary
        projects: page.projects.value || []
    }

    AppShell {
        anchors.fill: parent
        router: page.router
        routeName: "/home"

        CellStatus {
            id: status
            anchors.fill: parent
            cell: page.projects
            errorPrefix: qsTr("Error: ")
            textStyle: AppTypography.bodyLarge
        }

        AppPageContent {
            id: content
            objectName: "dashboard"
            anchors.fill: parent
            maxWidth: 1240
            visible: status.ready
            spacing: 0

            AppText {
                text: qsTr("Welcome back")
                textStyle: AppTypography.displaySmall
            }
            AppText {
                Layout.topMargin: 4
                text: qsTr("Your local development snapshot at a glance.")
                textStyle: AppTypography.bodyLarge
                color: Theme.textSecondary
            }

            DashboardStatGrid {
                Layout.topMargin: 24
                Layout.fillWidth: true
                figures: summary.figures
            }

            AppText {
                Layout.topMargin: 32
                text: qsTr("Insights")
                textStyle: AppTypography.headlineMedium
            }

            GridLayout {
                id: insightRow
                objectName: "insights"
                readonly property bool sideBySide: content.contentColumnWidth > 900
                Layout.topMargin: 12
                Layout.fillWidth: true
                columns: sideBySide ? 3 : 1
                columnSpacing: 16
                rowSpacing: 16

                Repeater {
                    model: summary.insights

                    DashboardInsightCard {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        title: modelData.title
                        value: modelData.value
                        detail: modelData.detail
                        tone: modelData.tone
                    }
                }
            }
        }
    }
}
