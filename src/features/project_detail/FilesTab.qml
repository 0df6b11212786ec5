import QtQuick
import Kivo

// The "Files" tab: the working folder and the snapshots, read-only.
TabPlaceholder {
    required property var project

    iconName: "folder_open"
    label: "Files"
}
