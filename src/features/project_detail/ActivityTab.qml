import QtQuick
import Kivo

// The "Activity" tab: the project's history.
TabPlaceholder {
    required property string projectId

    iconName: "history"
    label: "Activity"
}
