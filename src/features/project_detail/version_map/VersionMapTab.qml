import QtQuick
import QtQuick.Layouts
import Kivo

// The "Overview" tab: every version of the project as a node on one line,
// lowest on the left, on a canvas the user pans by dragging and zooms with
// the buttons, the wheel or a pinch. Hovering a version previews it; a tap
// selects it and opens its details on the right, from which the screen is
// asked to compare it with another state or to roll back to it.
//
// The view's scale and offset are the canvas's own scale, x and y. A zoom
// step scales about the view's centre (the wheel: about the pointer); after
// every zoom, drag or change of the list the offset is pulled back so that
// at least one version's node stays in view. The map opens on the newest
// end, as "Reset view" shows it.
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
    // The selected and the hovered version text; empty for none.
    property string selectedVersion: ""
    property string hoveredVersion: ""
    // Position of the selected version, or -1: a selection that is no
    // longer listed shows no panel but is kept.
    readonly property int selectedIndex: versions.count > 0 ? versions.indexOf(selectedVersion) : -1
    // Exposed for tests.
    readonly property alias versions: versions
    readonly property alias canvas: canvas
    readonly property alias mapArea: mapArea
    readonly property alias boxes: boxes
    readonly property alias detailsPanel: detailsLoader

    // One zoom step: the current scale times `factor` within the limits,
    // about `point` of the view (its centre when not given): the canvas
    // point under it stays there.
    function zoom(factor, point) {
        const at = point ?? Qt.point(viewport.width / 2, viewport.height / 2)
        const scale = ProjectTabsActions.zoomedScale(canvas.scale, factor)
        const ratio = scale / canvas.scale
        canvas.x = at.x - (at.x - canvas.x) * ratio
        canvas.y = at.y - (at.y - canvas.y) * ratio
        canvas.scale = scale
        _userMoved = true
        keepInView()
    }

    // Scale 1, the newest version in view at the right end.
    function resetView() {
        _userMoved = false
        canvas.scale = 1
        canvas.y = 0
        const end = ProjectTabsActions.mapBoxX(Math.max(0, versions.count - 1)) + geometry.boxWidth + geometry.margin
        canvas.x = Math.min(0, viewport.width - end)
    }

    // Pulls the canvas back so that some node lies at least 40 px inside the
    // view on both axes.
    function keepInView() {
        if (versions.count === 0) return
        const inset = 40
        const first = ProjectTabsActions.mapBoxX(0) + geometry.nodeX
        const last = ProjectTabsActions.mapBoxX(versions.count - 1) + geometry.nodeX + geometry.nodeSize
        const s = canvas.scale
        canvas.x = Math.max(inset - last * s, Math.min(viewport.width - inset - first * s, canvas.x))
        canvas.y = Math.max(inset - (geometry.nodeY + geometry.nodeSize) * s,
                            Math.min(viewport.height - inset - geometry.nodeY * s, canvas.y))
    }

    // Pans the canvas as little as needed for version `index`'s box to be
    // in view, as when Tab reaches it.
    function bringIntoView(index) {
        const s = canvas.scale
        const left = ProjectTabsActions.mapBoxX(index) * s
        const right = left + geometry.boxWidth * s
        canvas.x = Math.max(viewport.width - right, Math.min(-left, canvas.x))
        _userMoved = true
    }

    // Until the user zooms or pans, the view follows the newest end (through
    // resizes and new versions); afterwards changes only pull it into range.
    property bool _userMoved: false
    function _refit() {
        if (_userMoved) keepInView()
        else resetView()
    }
    Connections {
        target: versions
        function onCountChanged() { tab._refit() }
    }
    Component.onCompleted: _refit()

    VersionListModel {
        id: versions
        cell: tab.cell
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
                    onHeightChanged: tab._refit()

                    Item {
                        id: canvas
                        objectName: "canvas"
                        width: ProjectTabsActions.mapCanvasWidth(mapArea.width, versions.count)
                        height: tab.geometry.canvasHeight
                        transformOrigin: Item.TopLeft

                        Rectangle {
                            objectName: "baseLine"
                            visible: versions.count > 0
                            x: tab.geometry.lineStartX
                            y: tab.geometry.lineY - height / 2
                            width: ProjectTabsActions.mapLineEndX(versions.count) - tab.geometry.lineStartX
                            height: tab.geometry.lineWidth
                            color: Theme.divider
                        }

                        Repeater {
                            id: boxes
                            model: versions
                            VersionMapBox {
                                required property var model
                                required property int index
                                x: ProjectTabsActions.mapBoxX(index)
                                y: tab.geometry.margin
                                version: model
                                isLatest: index === versions.count - 1
                                selected: model.version === tab.selectedVersion
                                hovered: model.version === tab.hoveredVersion
                                onEntered: tab.hoveredVersion = model.version
                                onExited: {
                                    if (tab.hoveredVersion === model.version) tab.hoveredVersion = ""
                                }
                                onTapped: tab.selectedVersion = model.version
                                onActiveFocusChanged: if (activeFocus) tab.bringIntoView(index)
                            }
                        }
                    }

                    // Panning is free in every direction, up to a margin of
                    // 200 px beyond the canvas's edges; on the right the margin
                    // is wider than the details panel, so the latest version
                    // can be pulled out from under it.
                    DragHandler {
                        objectName: "panHandler"
                        target: canvas
                        xAxis.minimum: Math.min(0, viewport.width - canvas.width * canvas.scale)
                                       - tab.geometry.panelWidth - 10
                        xAxis.maximum: 200
                        yAxis.minimum: Math.min(0, viewport.height - canvas.height * canvas.scale) - 200
                        yAxis.maximum: 200
                        onActiveChanged: {
                            if (active) return
                            tab._userMoved = true
                            tab.keepInView()
                        }
                    }
                    PinchHandler {
                        target: canvas
                        minimumScale: tab.geometry.minScale
                        maximumScale: tab.geometry.maxScale
                        minimumRotation: 0
                        maximumRotation: 0
                        onActiveChanged: {
                            if (active) return
                            tab._userMoved = true
                            tab.keepInView()
                        }
                    }
                    WheelHandler {
                        target: null
                        onWheel: event => tab.zoom(ProjectTabsActions.wheelZoomFactor(event.angleDelta.y),
                                                   Qt.point(event.x, event.y))
                    }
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
