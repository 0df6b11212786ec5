import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// The "More actions" menu: a modal sheet rising from the bottom of the
// window with the six maintenance rows. A row closes the sheet, then emits
// `chosen` with its action name. It opens with the keyboard on the first
// row; Up and Down move between rows, Enter or Space picks one.
T.Popup {
    id: sheet
    objectName: "maintenanceSheet"

    signal chosen(string action)

    readonly property var rows: [
        { "action": "integrity", "title": qsTr("Integrity Check"), "subtitle": "", "icon": "verified" },
        { "action": "usage", "title": qsTr("Disk Usage"), "subtitle": "", "icon": "data_usage" },
        { "action": "clean", "title": qsTr("Clean Working Tree"),
          "subtitle": qsTr("Restore current version and create a backup"), "icon": "cleaning_services" },
        { "action": "backups", "title": qsTr("Backups"),
          "subtitle": qsTr("Uncommitted work saved before a rollback, clean or restore"), "icon": "settings_backup_restore" },
        { "action": "export", "title": qsTr("Export Project"), "subtitle": "", "icon": "archive" },
        { "action": "prune", "title": qsTr("Prune Old Versions"),
          "subtitle": qsTr("Select, keep newest N, or prune by age"), "icon": "delete_sweep" },
        { "action": "delete", "title": qsTr("Delete Project"), "subtitle": "", "icon": "delete_forever" }
    ]

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    // Across the bottom of the window, at most 640 wide.
    width: Math.min(parent ? parent.width : 0, 640)
    x: ((parent ? parent.width : 0) - width) / 2
    y: (parent ? parent.height : 0) - height
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    topPadding: 12
    bottomPadding: 20
    leftPadding: 24
    rightPadding: 24

    onClosed: destroy()
    onOpened: rowRepeater.itemAt(0).forceActiveFocus(Qt.TabFocusReason)

    Binding {
        target: sheet.contentItem ? sheet.contentItem.parent : null
        property: "Accessible.name"
        value: qsTr("More actions")
    }

    enter: Transition {
        NumberAnimation {
            property: "y"
            from: sheet.parent ? sheet.parent.height : 0
            to: (sheet.parent ? sheet.parent.height : 0) - sheet.height
            duration: 200
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "y"
            to: sheet.parent ? sheet.parent.height : 0
            duration: 150
            easing.type: Easing.InCubic
        }
    }

    T.Overlay.modal: Rectangle {
        color: Theme.tint(Theme.shadow, 0.45)
    }

    background: Rectangle {
        color: Theme.surface
        radius: Theme.cardRadius
        border.width: Theme.dialogOutline
        border.color: Theme.ink
        // Square the bottom corners, which sit on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: ColumnLayout {
        spacing: 2

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            implicitWidth: 40
            implicitHeight: 4
            radius: 2
            color: Theme.tint(Theme.ink, 0.35)
        }

        Repeater {
            id: rowRepeater
            model: sheet.rows
            T.ItemDelegate {
                id: row
                required property var modelData
                objectName: "row:" + modelData.action
                Accessible.name: modelData.title
                Accessible.description: modelData.subtitle
                Layout.fillWidth: true
                padding: 10
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                onClicked: {
                    sheet.close()
                    sheet.chosen(modelData.action)
                }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
                contentItem: RowLayout {
                    spacing: 16
                    AppIcon {
                        name: row.modelData.icon
                        size: 22
                        color: row.modelData.action === "delete" ? Theme.error : Theme.text
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        AppText {
                            Layout.fillWidth: true
                            text: row.modelData.title
                            textStyle: AppTypography.titleMedium
                            color: row.modelData.action === "delete" ? Theme.error : Theme.text
                        }
                        AppText {
                            Layout.fillWidth: true
                            visible: row.modelData.subtitle !== ""
                            text: row.modelData.subtitle
                            textStyle: AppTypography.bodySmall
                            color: Theme.textSecondary
                        }
                    }
                }
                background: Rectangle {
                    radius: Theme.radius
                    color: row.pressed ? Theme.tint(Theme.accent, 0.16)
                         : row.hovered ? Theme.tint(Theme.accent, 0.08) : "transparent"
                    border.width: row.activeFocus ? Theme.outline : 0
                    border.color: Theme.accent
                }
            }
        }
    }
}
