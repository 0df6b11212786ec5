import QtQuick
import QtQuick.Controls.Basic
import Kivo

// The root of the interface: one frameless window drawn in the user's theme,
// showing the current route. Start-up hands the window to DesktopWindow, which
// sizes and shows it.
ApplicationWindow {
    id: window

    title: "Kivo Project Manager"
    color: Theme.background
    locale: Qt.locale("en_US")
    font.family: Theme.fontFamily

    palette.window: Theme.background
    palette.windowText: Theme.text
    palette.base: Theme.surface
    palette.alternateBase: Theme.raisedSurface
    palette.text: Theme.text
    palette.button: Theme.surface
    palette.buttonText: Theme.text
    palette.highlight: Theme.accent
    palette.highlightedText: "#FFFFFF"
    palette.placeholderText: Theme.textTertiary
    palette.toolTipBase: Theme.surface
    palette.toolTipText: Theme.text

    AppRouter {
        id: router
        anchors.fill: parent
        initialRoute: "/"
    }

    NoticeHost {}

    Connections {
        target: AppPreferencesState
        function onSaveFailed(message) {
            console.warn("Saving the preferences failed: " + message)
        }
    }
}
