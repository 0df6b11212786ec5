import QtQuick
import QtQuick.Controls.Basic
import Kivo

// The root of the interface: one frameless window drawn in the user's theme,
// showing the current route. Start-up hands the window to DesktopWindow, which
// sizes and shows it.
ApplicationWindow {
    id: window

    title: qsTr("Kivo Project Manager")
    color: Theme.background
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

    // The first route and, for "/project", its project id; main.cpp sets
    // them from the command line.
    property string startRoute: "/"
    property string startProjectId: ""

    AppRouter {
        id: router
        objectName: "router"
        anchors.fill: parent
        // "/project" opens over the dashboard, so that going back leads somewhere.
        initialRoute: window.startRoute === "/project" ? "/home" : window.startRoute
        // Pushed once the router has shown its initial route.
        Component.onCompleted: {
            if (window.startRoute === "/project")
                Qt.callLater(router.push, "/project", window.startProjectId)
        }
    }

    // A folder handed over from outside (kivo FOLDER, a later start, a drop
    // on the window) opens the project that tracks it, or the form that
    // creates one for it.
    Connections {
        target: FolderRequests
        function onProjectFound(projectId) {
            router.push("/project", projectId)
        }
        function onFolderUntracked(folder) {
            router.push("/create-project", folder)
        }
        function onFailed(message) {
            Notices.show(message)
        }
    }

    DropArea {
        id: folderDrop
        anchors.fill: parent
        onEntered: function(drag) {
            drag.accepted = drag.hasUrls && drag.urls.length === 1 && FolderRequests.folderOf(drag.urls[0]) !== ""
        }
        onDropped: function(drop) {
            FolderRequests.open(FolderRequests.folderOf(drop.urls[0]))
            drop.accept()
        }
    }

    NoticeHost {}

    // Whatever takes the keyboard is scrolled into view in its page or dialog.
    onActiveFocusItemChanged: ScrollIntoView.reveal(activeFocusItem)

    WindowResizeFrame {
        anchors.fill: parent
        z: 1000
    }

    Connections {
        target: AppPreferencesState
        function onSaveFailed(message) {
            console.warn("Saving the preferences failed: " + message)
        }
    }
}
