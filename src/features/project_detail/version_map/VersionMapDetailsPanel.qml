import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivo

// The details of the selected version, laid over the map's right edge:
// banner with "Current" or "Latest", snapshot information, tags, author note,
// completed goals, and the compare and roll-back buttons. "Compare with…"
// offers the working folder and every other version, newest first.
Rectangle {
    id: panel

    required property var project
    // The versions (a VersionListModel) and the selected version's position.
    required property VersionListModel versions
    required property int index

    signal closeRequested()
    // The newer state first, then the older one; an empty state is the
    // working folder.
    signal compareRequested(string toState, string fromState)
    signal rollbackRequested(string version)

    // The selected record; a blank one for the moment between a change of
    // the list and the panel's removal.
    readonly property var record: index >= 0 && index < versions.count ? versions.get(index)
        : ({ "version": "", "message": "", "createdAt": "", "fileCount": 0, "totalSizeBytes": 0 })
    readonly property var previous: index >= 1 && index <= versions.count ? versions.get(index - 1) : null
    readonly property bool isCurrent: project !== null && record.version === project.currentVersion
    readonly property bool isLatest: index + 1 === versions.count
    readonly property color versionColor: isLatest ? Theme.accent : Theme.text
    readonly property var tags: record.tags ?? []
    readonly property string authorNote: record.authorNote ?? ""
    readonly property int completedGoals: (record.completedGoalIds ?? []).length
    // What "Compare with…" offers: { label, state, newer } for the working
    // folder, then for the other versions, newest first.
    readonly property var compareChoices: {
        const choices = [{ "label": qsTr("Working folder"), "state": "", "newer": true }]
        for (let i = versions.count - 1; i >= 0; --i) {
            if (i !== index)
                choices.push({ "label": "v" + versions.get(i).version, "state": versions.get(i).version, "newer": i > index })
        }
        return choices
    }

    function compareWith(choice) {
        if (choice.newer)
            compareRequested(choice.state, record.version)
        else
            compareRequested(record.version, choice.state)
    }
    // Exposed for tests.
    readonly property alias compareButton: compareButton
    readonly property alias compareWithButton: compareWithButton
    readonly property alias compareMenu: compareMenu
    readonly property alias rollbackButton: rollbackButton
    readonly property alias statusChip: statusChip

    width: ProjectTabsActions.versionMap.panelWidth
    color: Theme.surface
    border.width: Theme.outline
    border.color: Theme.ink
    radius: Theme.cardRadius

    // Keeps presses, drags and wheel turns over the panel away from the map below.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    // In a short map (a small window) the title row gives its room to the
    // details, and the version row takes the close button.
    readonly property bool compact: height < 440

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: panel.compact ? 14 : 20
        spacing: panel.compact ? 8 : 14

        RowLayout {
            visible: !panel.compact
            Layout.fillWidth: true
            spacing: 8
            AppIcon {
                name: "timeline"
                size: 20
                color: Theme.accent
            }
            AppText {
                Layout.fillWidth: true
                text: qsTr("Version details")
                textStyle: AppTypography.titleLarge
                elide: Text.ElideRight
            }
            BrutalIconButton {
                objectName: "closeDetails"
                iconName: "close"
                toolTipText: qsTr("Close details")
                onClicked: panel.closeRequested()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppText {
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: "v" + panel.record.version
                textStyle: AppTypography.displaySmall
                color: panel.versionColor
                elide: Text.ElideRight
            }
            BrutalChip {
                id: statusChip
                visible: panel.isCurrent || panel.isLatest
                text: panel.isCurrent ? qsTr("Current") : qsTr("Latest")
                iconName: panel.isCurrent ? "radio_button_checked" : "star"
            }
            Item { Layout.fillWidth: true }
            BrutalIconButton {
                objectName: "closeCompactDetails"
                visible: panel.compact
                iconName: "close"
                toolTipText: qsTr("Close details")
                onClicked: panel.closeRequested()
            }
        }

        BrutalDivider { Layout.fillWidth: true }

        Flickable {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: sections.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: BrutalScrollBar {}

            ColumnLayout {
                id: sections
                width: body.width - 12
                spacing: 12

                AppText {
                    text: qsTr("SNAPSHOT INFORMATION")
                    textStyle: AppTypography.overline
                    color: Theme.textTertiary
                }
                VersionMapDetailLine {
                    Layout.fillWidth: true
                    iconName: "short_text"
                    label: qsTr("Message")
                    value: panel.record.message
                }
                VersionMapDetailLine {
                    Layout.fillWidth: true
                    iconName: "schedule"
                    label: qsTr("Created")
                    value: DateText.format(panel.record.createdAt, "MMM d, yyyy · HH:mm")
                }
                VersionMapDetailLine {
                    Layout.fillWidth: true
                    iconName: "inventory_2"
                    label: qsTr("Snapshot")
                    value: panel.record.fileCount + qsTr(" files · ") + ProjectTabsActions.byteSize(panel.record.totalSizeBytes)
                }

                AppText {
                    objectName: "tagsCaption"
                    visible: panel.tags.length > 0
                    Layout.topMargin: 6
                    text: qsTr("TAGS")
                    textStyle: AppTypography.overline
                    color: Theme.textTertiary
                }
                Flow {
                    visible: panel.tags.length > 0
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: panel.tags
                        VersionMapTagChip {
                            required property string modelData
                            tag: modelData
                            iconColor: panel.versionColor
                        }
                    }
                }

                AppText {
                    objectName: "noteCaption"
                    visible: panel.authorNote !== ""
                    Layout.topMargin: 6
                    text: qsTr("AUTHOR NOTE")
                    textStyle: AppTypography.overline
                    color: Theme.textTertiary
                }
                Rectangle {
                    visible: panel.authorNote !== ""
                    Layout.fillWidth: true
                    implicitHeight: note.implicitHeight + 24
                    radius: Theme.radius
                    color: Theme.raisedSurface
                    AppText {
                        id: note
                        x: 12
                        y: 12
                        width: parent.width - 24
                        text: panel.authorNote
                        textStyle: AppTypography.bodyMedium
                        wrapMode: Text.Wrap
                    }
                }

                RowLayout {
                    objectName: "completedGoals"
                    visible: panel.completedGoals > 0
                    Layout.topMargin: 6
                    spacing: 8
                    AppIcon {
                        name: "check_circle"
                        size: 18
                        color: Theme.success
                    }
                    AppText {
                        text: qsTr("%1 goal(s) completed").arg(panel.completedGoals)
                        textStyle: AppTypography.labelLarge
                        color: Theme.success
                    }
                }
            }
        }

        BrutalButton {
            id: compareButton
            visible: panel.previous !== null
            Layout.fillWidth: true
            variant: "outline"
            iconName: "compare_arrows"
            text: panel.previous ? qsTr("Compare with v%1").arg(panel.previous.version) : ""
            onClicked: panel.compareRequested(panel.record.version, panel.previous.version)
        }
        BrutalButton {
            id: compareWithButton
            Layout.fillWidth: true
            variant: "outline"
            iconName: "compare"
            text: qsTr("Compare with\u2026")
            onClicked: compareMenu.open()

            BrutalMenu {
                id: compareMenu
                objectName: "compareMenu"
                y: compareWithButton.height + 4
                width: compareWithButton.width

                Instantiator {
                    model: panel.compareChoices
                    delegate: BrutalMenuItem {
                        required property var modelData
                        text: modelData.label
                        iconName: modelData.state === "" ? "folder_open" : ""
                        onTriggered: panel.compareWith(modelData)
                    }
                    onObjectAdded: (index, item) => compareMenu.insertItem(index, item)
                    onObjectRemoved: (index, item) => compareMenu.removeItem(item)
                }
            }
        }
        BrutalButton {
            id: rollbackButton
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.buttonShadowOffset
            iconName: "restore"
            enabled: !panel.isCurrent
            text: panel.isCurrent ? qsTr("Current version") : qsTr("Roll back to v%1").arg(panel.record.version)
            onClicked: panel.rollbackRequested(panel.record.version)
        }
    }
}
