import QtQuick
import QtQuick.Controls.Basic
import Kivo

// The first screen, shown while the window has its small splash size: the
// logo, the name and a one-line description enter with short animations.
// 1.6 s after it is first shown it enlarges the window and hands over to the
// home dashboard; leaving it earlier cancels the hand-over.
Page {
    id: page

    required property Item router

    // Set on the first frame the window shows with this screen: the window
    // appears some time after the screen is created, and the animations and
    // the hand-over count from what the user sees.
    property bool shown: false

    title: qsTr("Kivo Project Manager")
    Accessible.name: page.title
    background: Rectangle { color: Theme.background }

    Connections {
        target: page.Window.window
        enabled: !page.shown
        function onFrameSwapped() { page.shown = true }
    }

    Column {
        anchors.centerIn: parent
        width: page.width - 40

        Item {
            id: logo
            objectName: "logo"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            opacity: 0
            scale: 0

            Rectangle {
                x: 6
                y: 6
                width: parent.width
                height: parent.height
                radius: 8
                color: Theme.shadow
            }
            RoundedImage {
                anchors.fill: parent
                source: "qrc:/assets/kivo_logo.png"
                radius: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: "transparent"
                border.width: 4
                border.color: Theme.ink
            }
        }

        Item { width: 1; height: 18 }

        AppText {
            id: title
            objectName: "title"
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: 0
            text: page.title
            textStyle: AppTypography.style(700, 24, 1.25, 0.2)
            color: Theme.text
        }

        Item { width: 1; height: 8 }

        AppText {
            id: description
            objectName: "description"
            width: parent.width
            opacity: 0
            horizontalAlignment: Text.AlignHCenter
            // One line whatever the font's width: a wider fallback font shrinks it.
            wrapMode: Text.NoWrap
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            text: qsTr("Local project management and immutable filesystem versioning.")
            textStyle: AppTypography.bodyLarge
            color: Theme.textSecondary
        }

        Item { width: 1; height: 26 }

        BrutalProgressBar {
            id: progress
            objectName: "progress"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 92
            height: 4
            opacity: 0
            indeterminate: true
            trackColor: Theme.tint(Theme.ink, 0.3)
        }
    }

    // Every delay counts from the first display of the screen.
    ParallelAnimation {
        running: page.shown
        NumberAnimation { target: logo; property: "scale"; from: 0; to: 1; duration: 400; easing.type: Easing.OutBack }
        NumberAnimation { target: logo; property: "opacity"; from: 0; to: 1; duration: 300 }
        SequentialAnimation {
            PauseAnimation { duration: 200 }
            NumberAnimation { target: title; property: "opacity"; from: 0; to: 1; duration: 400 }
        }
        SequentialAnimation {
            PauseAnimation { duration: 350 }
            NumberAnimation { target: description; property: "opacity"; from: 0; to: 1; duration: 400 }
        }
        SequentialAnimation {
            PauseAnimation { duration: 500 }
            NumberAnimation { target: progress; property: "opacity"; from: 0; to: 1; duration: 300 }
        }
    }

    Timer {
        interval: 1600
        running: page.shown
        onTriggered: {
            DesktopWindow.restoreNormalWindow()
            if (page.StackView.status === StackView.Active)
                page.router.replace("/home")
        }
    }
}
