import QtQuick
import Kivo

// The "Overview" tab: the project's versions. `compareRequested` carries the
// selected version first and the version before it second;
// `rollbackRequested` the version to roll back to.
TabPlaceholder {
    required property var project

    signal compareRequested(string selectedVersion, string previousVersion)
    signal rollbackRequested(string version)

    iconName: "timeline"
    label: "Overview"
}
