import QtQuick
import QtQuick.Layouts
import Kivo

// The "Overview" tab: every version of the project as a node on one line,
// lowest on the left, panned by dragging and zoomed with the buttons, the
// wheel or a pinch. The zoom spreads the nodes apart or together but never
// shrinks text: at a low zoom only some versions are labelled (always the
// focused, the selected, the current and the newest). Hovering near a node shows a card
// beside the pointer; a tap selects the version and opens its details on
// the right, from which the screen is asked to compare it with another
// state or to roll back to it. "Fit all" (Ctrl+0) shows every version at
// once; "Go to version" (Ctrl+G) selects and centres the version typed.
//
// The view is a scale and a pan offset (`zoomScale`, the canvas's x). The
// map opens with every version fitted and follows that through resizes and
// new versions until the user zooms or pans; afterwards changes only pull
// the offset back so that some node stays in view. An open details panel
// narrows the visible part of the map, and the selected node is kept in it.
Item {
    id: tab

    required property var project
    // The newer state first, then the older one; an empty state is the
    // working folder.
    signal compareRequested(string toState, string fromState)
    signal rollbackRequested(string version)

    readonly property string projectId: project ? project.id : ""
    readonly property AsyncCell cell: Providers.versions(projectId)
    readonly property var geometry: ProjectTabsActions.versionMap
    // The selected version text; empty for none.
    property string selectedVersion: ""
    // Position of the selected version, or -1: a selection that is no
    // longer listed shows no panel but is kept.
    readonly property int selectedIndex: versions.count > 0 ? versions.indexOf(selectedVersion) : -1
    readonly property int currentIndex: versions.count > 0 && project ? versions.indexOf(project.currentVersion) : -1
    property int focusedIndex: -1
    // The version under the pointer, or -1.
    readonly property int hoveredIndex: {
        if (!pointer.hovered || panHandler.active || versions.count === 0) return -1
        const at = pointer.point.position
        if (at.x >= visibleWidth || Math.abs(at.y - lineY) > 48) return -1
        return ProjectTabsActions.mapIndexAt(at.x - canvas.x, zoomScale, versions.count)
    }
    readonly property string hoveredVersion: hoveredIndex >= 0 ? versions.get(hoveredIndex).version : ""
    property real zoomScale: 1
    // The part of the map the details panel leaves free, from its left edge.
    readonly property real visibleWidth: viewport.width
        - (selectedIndex >= 0 ? geometry.panelWidth + geometry.panelGap : 0)
    readonly property real lineY: Math.round(viewport.height * 0.45)
    // Indices whose labels show, as keys of an object.
    readonly property var labelled: {
        const set = {}
        const wanted = [focusedIndex, selectedIndex, currentIndex, versions.count - 1]
        for (const index of ProjectTabsActions.mapLabelledIndices(versions.count, zoomScale,
                                                                  labelMetrics.width, wanted))
            set[index] = true
        return set
    }
    // Exposed for tests.
    readonly property alias versions: versions
    readonly property alias canvas: canvas
    readonly property alias mapArea: mapArea
    readonly property alias boxes: boxes
    readonly property alias detailsPanel: detailsLoader
    readonly property alias hoverCard: hoverCard
    readonly property alias jumpField: jumpField

    // One zoom step: the current scale times `factor` within the limits,
    // about the view's x `pointX` (its centre when not given): the point of
    // the line under it stays there.
    function zoom(factor, pointX) {
        const at = pointX ?? visibleWidth / 2
        const scale = ProjectTabsActions.zoomedScale(zoomScale, factor)
        canvas.x = at - (at - canvas.x) * scale / zoomScale
        zoomScale = scale
        _userMoved = true
        keepInView()
    }

    // Every version in the visible part, and the view following that.
    function fitAll() {
        _userMoved = false
        zoomScale = ProjectTabsActions.mapFitScale(visibleWidth, versions.count)
        canvas.x = ProjectTabsActions.mapNewestEndOffset(visibleWidth, zoomScale, versions.count)
    }

    // Scale 1, the newest version in view at the right end.
    function resetView() {
        zoomScale = 1
        canvas.x = ProjectTabsActions.mapNewestEndOffset(visibleWidth, zoomScale, versions.count)
        _userMoved = true
    }

    function keepInView() {
        canvas.x = ProjectTabsActions.mapKeptOffset(canvas.x, visibleWidth, zoomScale, versions.count)
    }

    // Pans as little as needed for version `index`'s node to be in the
    // visible part, as when Tab reaches it.
    function bringIntoView(index) {
        const offset = ProjectTabsActions.mapOffsetShowing(index, canvas.x, visibleWidth, zoomScale)
        if (offset === canvas.x) return
        canvas.x = offset
        _userMoved = true
    }

    // Selects the version typed as "1.2.0" or "v1.2.0" and centres it
    // unless every version is fitted in view; returns whether there is one.
    function jumpTo(text) {
        const wanted = text.trim().replace(/^[vV]/, "")
        const index = wanted === "" ? -1 : versions.indexOf(wanted)
        jumpField.errorText = index < 0 ? (wanted === "" ? qsTr("No version given") : qsTr("No version %1").arg(wanted)) : ""
        if (index < 0) return false
        selectedVersion = wanted
        // A fitted view already shows it, and stays fitted.
        if (!_userMoved) return true
        canvas.x = ProjectTabsActions.mapOffsetCentring(index, visibleWidth, zoomScale)
        keepInView()
        return true
    }

    function focusVersion(index) {
        const box = boxes.itemAt(Math.max(0, Math.min(index, versions.count - 1)))
        if (box) box.forceActiveFocus(Qt.OtherFocusReason)
    }

    property bool _userMoved: false
    function _refit() {
        if (!_userMoved) {
            fitAll()
            return
        }
        keepInView()
        if (selectedIndex >= 0) bringIntoView(selectedIndex)
    }
    Connections {
        target: versions
        function onCountChanged() { tab._refit() }
    }
    onVisibleWidthChanged: _refit()
    onSelectedIndexChanged: if (selectedIndex >= 0 && _userMoved) bringIntoView(selectedIndex)
    Component.onCompleted: _refit()

    Shortcut {
        sequences: ["Ctrl+0"]
        enabled: tab.visible && versions.count > 0
        onActivated: tab.fitAll()
    }
    Shortcut {
        sequences: ["Ctrl+G"]
        enabled: tab.visible && versions.count > 0
        onActivated: jumpField.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    VersionListModel {
        id: versions
        cell: tab.cell
    }

    // The widest label, so that the labels chosen never overlap.
    TextMetrics {
        id: labelMetrics
        font: AppTypography.titleMedium.font
        text: {
            let longest = ""
            for (let i = 0; i < versions.count; ++i) {
                const text = versions.get(i).version
                if (text.length > longest.length) longest = text
            }
            return "v" + longest
        }
    }

    TabCellView {
        anchors.fill: parent
        anchors.topMargin: 20
        cell: tab.cell

        AppText {
            objectName: "emptyText"
            anchors.centerIn: parent
            visible: versions.count === 0
            text: qsTr("No versions yet.")
            textStyle: AppTypography.bodyLarge
            color: Theme.textSecondary
        }

        ColumnLayout {
            anchors.fill: parent
            // Aligned with the header's cards, whose shadows take these pixels.
            anchors.rightMargin: Theme.cardShadowOffset
            visible: versions.count > 0
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    AppText {
                        text: qsTr("Version map")
                        textStyle: AppTypography.headlineSmall
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: qsTr("Drag to explore · use the controls or wheel to zoom.")
                        textStyle: AppTypography.bodyMedium
                        color: Theme.textSecondary
                        elide: Text.ElideRight
                    }
                }
                BrutalTextField {
                    id: jumpField
                    objectName: "jumpField"
                    Layout.preferredWidth: 170
                    Layout.alignment: Qt.AlignTop
                    placeholderText: qsTr("Go to version")
                    Accessible.name: qsTr("Go to version (Ctrl+G)")
                    onAccepted: tab.jumpTo(text)
                    onTextEdited: errorText = ""
                }
                BrutalChip {
                    objectName: "countChip"
                    iconName: "layers"
                    text: qsTr("%1 snapshots").arg(versions.count)
                }
                BrutalIconButton {
                    objectName: "zoomOut"
                    iconName: "remove"
                    toolTipText: qsTr("Zoom out")
                    onClicked: tab.zoom(tab.geometry.zoomOutFactor)
                }
                BrutalIconButton {
                    objectName: "zoomIn"
                    iconName: "add"
                    toolTipText: qsTr("Zoom in")
                    onClicked: tab.zoom(tab.geometry.zoomInFactor)
                }
                BrutalIconButton {
                    objectName: "fitAll"
                    iconName: "zoom_out_map"
                    toolTipText: qsTr("Fit all versions (Ctrl+0)")
                    onClicked: tab.fitAll()
                }
                BrutalIconButton {
                    objectName: "resetView"
                    iconName: "center_focus_strong"
                    toolTipText: qsTr("Reset view")
                    onClicked: tab.resetView()
                }
            }

            Item {
                id: mapArea
                Layout.fillWidth: true
                Layout.fillHeight: true

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.cardRadius
                    color: Theme.surface
                    border.width: Theme.outline
                    border.color: Theme.ink
                }

                Item {
                    id: viewport
                    anchors.fill: parent
                    anchors.margins: Theme.outline
                    clip: true
                    onWidthChanged: tab._refit()

                    // Position 0 is the first node's centre; only x moves.
                    Item {
                        id: canvas
                        objectName: "canvas"
                        width: ProjectTabsActions.mapNodeX(Math.max(versions.count - 1, 0), tab.zoomScale)
                        height: viewport.height

                        Rectangle {
                            objectName: "baseLine"
                            visible: versions.count > 0
                            y: tab.lineY - height / 2
                            width: canvas.width
                            height: tab.geometry.lineWidth
                            color: Theme.divider
                        }

                        Repeater {
                            id: boxes
                            model: versions
                            VersionMapBox {
                                required property var model
                                required property int index
                                centreX: ProjectTabsActions.mapNodeX(index, tab.zoomScale)
                                lineY: tab.lineY
                                restingSize: ProjectTabsActions.mapNodeSize(tab.zoomScale)
                                version: model
                                isLatest: index === versions.count - 1
                                selected: model.version === tab.selectedVersion
                                hovered: index === tab.hoveredIndex
                                labelShown: tab.labelled[index] === true
                                onTapped: tab.selectedVersion = model.version
                                onStepRequested: by => tab.focusVersion(index + by)
                                onHomeRequested: tab.focusVersion(0)
                                onEndRequested: tab.focusVersion(versions.count - 1)
                                onActiveFocusChanged: {
                                    if (activeFocus) {
                                        tab.focusedIndex = index
                                        tab.bringIntoView(index)
                                    } else if (tab.focusedIndex === index) {
                                        tab.focusedIndex = -1
                                    }
                                }
                            }
                        }
                    }

                    HoverHandler {
                        id: pointer
                    }
                    TapHandler {
                        objectName: "tapHandler"
                        onTapped: {
                            const at = point.position
                            if (at.x >= tab.visibleWidth || Math.abs(at.y - tab.lineY) > 48) return
                            const index = ProjectTabsActions.mapIndexAt(at.x - canvas.x, tab.zoomScale, versions.count)
                            if (index >= 0) tab.selectedVersion = versions.get(index).version
                        }
                    }
                    // Moves the canvas itself: the offset also changes by
                    // zoom and keyboard, which the handler's own target
                    // tracking would not know of.
                    DragHandler {
                        id: panHandler
                        objectName: "panHandler"
                        target: null
                        yAxis.enabled: false
                        property real startX: 0
                        onActiveTranslationChanged: if (active) canvas.x = startX + activeTranslation.x
                        onActiveChanged: {
                            if (active) {
                                startX = canvas.x
                                return
                            }
                            tab._userMoved = true
                            tab.keepInView()
                        }
                    }
                    PinchHandler {
                        target: null
                        property real startScale: 1
                        onActiveChanged: if (active) startScale = tab.zoomScale
                        onActiveScaleChanged: tab.zoom(startScale * activeScale / tab.zoomScale, centroid.position.x)
                    }
                    WheelHandler {
                        target: null
                        onWheel: event => tab.zoom(ProjectTabsActions.wheelZoomFactor(event.angleDelta.y), event.x)
                    }
                }

                // Beside the pointer, inside the visible part of the map.
                VersionMapHoverCard {
                    id: hoverCard
                    objectName: "hoverCard"
                    readonly property point spot: {
                        const at = pointer.point.position
                        return ProjectTabsActions.mapHoverCardPosition(
                            Qt.point(at.x + viewport.x, at.y + viewport.y), Qt.size(width, height),
                            Qt.size(tab.visibleWidth + viewport.x, mapArea.height))
                    }
                    visible: tab.hoveredIndex >= 0
                    x: spot.x
                    y: spot.y
                    width: tab.geometry.cardWidth
                    version: tab.hoveredIndex >= 0 ? versions.get(tab.hoveredIndex)
                        : ({ "version": "", "message": "", "createdAt": "", "fileCount": 0, "totalSizeBytes": 0 })
                    isLatest: tab.hoveredIndex >= 0 && tab.hoveredIndex === versions.count - 1
                    cardColor: isLatest ? Theme.accent : Theme.text
                }

                Loader {
                    id: detailsLoader
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    active: tab.selectedIndex >= 0
                    sourceComponent: VersionMapDetailsPanel {
                        project: tab.project
                        versions: tab.versions
                        index: tab.selectedIndex
                        onCloseRequested: tab.selectedVersion = ""
                        onCompareRequested: (toState, fromState) => tab.compareRequested(toState, fromState)
                        onRollbackRequested: version => tab.rollbackRequested(version)
                    }
                }
            }
        }
    }
}
