import QtQuick
import Kivo

// The "Notes" tab: the project's notes.
TabPlaceholder {
    required property string projectId

    iconName: "sticky_note_2"
    label: "Notes"
}
