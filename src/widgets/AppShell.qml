import QtQuick
import QtQuick.Layouts
import Kivo

// The frame around every main screen: the title bar across the top, the
// collapsible sidebar on the left and the screen's content (the default
// children) filling the rest. Ctrl+K or Meta+K opens the command palette;
// the bell opens the notification center.
//
// `routeName` is the sidebar destination the screen belongs to: its item is
// marked. A sidebar destination replaces the whole page stack (so pages never
// pile up), except that choosing the screen's own destination from the
// screen itself does nothing; a screen below its destination (a project, the
// create form: `atDestination` false) leads back to the destination instead.
Item {
    id: shell
    objectName: "appShell"

    required property Item router
    property string routeName: "/home"
    property bool atDestination: true
    default property alias content: contentArea.data

    // The sidebar's width is shared by every shell (ShellState); the labels
    // of this shell appear 240 ms after it expands, once it has widened.
    readonly property bool collapsed: ShellState.sidebarCollapsed
    property bool labelsShown: !collapsed
    readonly property bool labelsVisible: !collapsed && labelsShown
    readonly property int sidebarWidth: collapsed ? 76 : 220

    readonly property var navItems: [
        { "text": qsTr("Home"), "icon": "home", "route": "/home" },
        { "text": qsTr("Projects"), "icon": "folder_open", "route": "/projects" },
        { "text": qsTr("Settings"), "icon": "settings", "route": "/settings" }
    ]

    // Exposed for tests.
    readonly property alias titleBar: titleBar
    readonly property alias commandPalette: commandPaletteDialog
    readonly property alias notificationCenter: notificationCenter
    readonly property alias sidebar: sidebar

    function toggleSidebar() {
        ShellState.sidebarCollapsed = !ShellState.sidebarCollapsed
    }

    function showCommandPalette() {
        commandPaletteDialog.open()
        return commandPaletteDialog
    }

    function showShortcuts() {
        shortcutsDialog.open()
        return shortcutsDialog
    }

    function showNotificationCenter() {
        notificationCenter.open()
        return notificationCenter
    }

    function navigate(route) {
        if (route !== routeName || !atDestination)
            router.pushAndClear(route)
    }

    onCollapsedChanged: {
        labelsShown = false
        if (collapsed)
            labelDelay.stop()
        else
            labelDelay.restart()
    }

    Timer {
        id: labelDelay
        interval: 240
        onTriggered: if (!shell.collapsed) shell.labelsShown = true
    }

    Shortcut {
        sequences: ["Ctrl+K", "Meta+K"]
        enabled: shell.visible
        autoRepeat: true
        onActivated: shell.showCommandPalette()
    }
    // A text field takes "?" as a character first.
    Shortcut {
        sequences: ["F1", "?", "Shift+?"]
        enabled: shell.visible
        onActivated: shell.showShortcuts()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: titleBar.height
        spacing: 0

        Rectangle {
            id: sidebar
            Layout.fillHeight: true
            Layout.preferredWidth: shell.sidebarWidth
            color: Theme.surface
            clip: true

            Behavior on Layout.preferredWidth {
                NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
            }

            Rectangle {
                anchors.right: parent.right
                width: 2
                height: parent.height
                color: Theme.frameLine
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 12
                anchors.rightMargin: 14
                spacing: 6

                Repeater {
                    model: shell.navItems

                    ShellNavItem {
                        required property var modelData
                        objectName: "nav:" + modelData.text
                        Layout.fillWidth: true
                        text: modelData.text
                        iconName: modelData.icon
                        selected: shell.routeName === modelData.route
                        showLabel: shell.labelsVisible
                        onClicked: shell.navigate(modelData.route)
                    }
                }

                Item { Layout.fillHeight: true }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 40

                    AppText {
                        objectName: "versionText"
                        anchors.centerIn: parent
                        visible: shell.labelsVisible
                        text: "v1.0.0"
                        textStyle: AppTypography.labelSmall
                        color: Theme.textTertiary
                    }
                    BrutalIconButton {
                        objectName: "sidebarToggle"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: shell.collapsed ? "keyboard_double_arrow_right" : "keyboard_double_arrow_left"
                        toolTipText: shell.collapsed ? qsTr("Expand sidebar") : qsTr("Collapse sidebar")
                        onClicked: shell.toggleSidebar()
                    }
                }
            }
        }

        Item {
            id: contentArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
    }

    ShellTitleBar {
        id: titleBar
        width: parent.width
        height: 48
        onNotificationsRequested: shell.showNotificationCenter()
    }

    CommandPalette {
        id: commandPaletteDialog
        router: shell.router
    }

    ShortcutsDialog {
        id: shortcutsDialog
    }

    NotificationCenter {
        id: notificationCenter
        router: shell.router
    }
}
