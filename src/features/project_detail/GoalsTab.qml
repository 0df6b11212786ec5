import QtQuick
import Kivo

// The "Goals" tab. `afterProjectChange` asks the screen to reload the project's
// shared state after a goal edit.
TabPlaceholder {
    required property string projectId

    signal afterProjectChange()

    iconName: "outlined_flag"
    label: "Goals"
}
