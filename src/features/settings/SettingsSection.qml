import QtQuick
import QtQuick.Layouts
import Kivo

// A titled card of the settings screen; its children stack under the title.
BrutalCard {
    id: card

    property string title
    default property alias content: column.data

    shadow: true

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        AppText {
            Layout.fillWidth: true
            text: card.title
            textStyle: AppTypography.headlineSmall
        }
    }
}
