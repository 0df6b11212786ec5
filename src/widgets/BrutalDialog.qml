import QtQuick
import QtQuick.Templates as T
import Kivo

// A modal dialog: surface box with a 3 px ink outline, 8 px corners, a hard
// shadow and no blur; the title in headlineMedium, the content (default
// children) in 24 px of padding, and the buttons put in `actions` at the
// bottom right. Escape or a click outside closes it unless closePolicy says
// otherwise. Centred over the window, with the window dimmed behind it.
// It opens with the keyboard on the first control of its content that Tab
// reaches, else on its last action (the default button, which Enter or Space
// then clicks); a dialog's own onOpened may move it elsewhere.
T.Dialog {
    id: dialog

    // The buttons of the dialog, laid out from the left in a right-aligned row.
    property alias actions: actionRow.data
    // Why the dialog's last action failed; empty hides the error box.
    property string errorText: ""
    // The long work the dialog runs, shown above the buttons while
    // `taskRunning`; with `taskCancellable` it can be cancelled there.
    property WorkTask task: null
    property bool taskRunning: false
    property bool taskCancellable: false

    // Scrolls the content until `item` (an error line, say) is in view, and
    // gives the keyboard to `field` (the input it is about) when given.
    function reveal(item, field) {
        if (field) {
            ScrollIntoView.reveal(field)
            field.forceActiveFocus(Qt.TabFocusReason)
        }
        ScrollIntoView.reveal(item)
    }

    function _firstTabStop(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible || !child.enabled)
                continue
            if (child.activeFocusOnTab)
                return child
            const inner = _firstTabStop(child)
            if (inner)
                return inner
        }
        return null
    }

    function _focusInitial() {
        const target = _firstTabStop(contentItem)
                       ?? (actionRow.children.length > 0 ? actionRow.children[actionRow.children.length - 1] : null)
        if (target)
            target.forceActiveFocus(Qt.TabFocusReason)
    }

    onOpened: _focusInitial()

    // The control that had the keyboard before the dialog opened gets it
    // back when the dialog closes (if it is still there and enabled), so Tab
    // goes on from where it was.
    property Item _opener: null
    onAboutToShow: _opener = actionRow.Window.activeFocusItem
    onClosed: {
        if (_opener && _opener.visible && _opener.enabled)
            _opener.forceActiveFocus(Qt.TabFocusReason)
        _opener = null
    }

    // Screen readers name the dialog after its title, or after this where
    // the dialog draws its own heading instead.
    property string accessibleName: title
    Binding {
        target: dialog.contentItem ? dialog.contentItem.parent : null
        property: "Accessible.name"
        value: dialog.accessibleName
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 24
    topPadding: 8
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    font: AppTypography.bodyMedium.font

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 150; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 }
    }

    background: Item {
        Rectangle {
            x: Theme.cardShadowOffset
            y: Theme.cardShadowOffset
            width: parent.width
            height: parent.height
            radius: Theme.cardRadius
            color: Theme.shadow
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.cardRadius
            color: Theme.surface
            border.width: Theme.dialogOutline
            border.color: Theme.ink
        }
    }

    // The title's width comes from its metrics, not from the laid-out text,
    // whose implicit width follows the width the dialog gives it (a binding
    // loop through the dialog's implicit width).
    header: Item {
        visible: dialog.title !== ""
        implicitWidth: Math.ceil(titleMetrics.advanceWidth) + 48
        implicitHeight: titleText.implicitHeight
        TextMetrics {
            id: titleMetrics
            font: AppTypography.headlineMedium.font
            text: dialog.title
        }
        AppText {
            id: titleText
            width: parent.width
            text: dialog.title
            textStyle: AppTypography.headlineMedium
            padding: 24
            bottomPadding: 8
            elide: Text.ElideRight
        }
    }

    footer: Item {
        visible: actionRow.children.length > 0 || dialog.errorText !== "" || progressBox.visible
        implicitWidth: actionRow.implicitWidth + 48
        implicitHeight: footerColumn.implicitHeight + 40
        Column {
            id: footerColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 24
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -4
            spacing: 12
            Loader {
                id: progressBox
                width: parent.width
                active: dialog.task !== null && dialog.taskRunning
                visible: active
                sourceComponent: TaskProgress {
                    task: dialog.task
                    cancellable: dialog.taskCancellable
                }
            }
            ErrorBox {
                objectName: "dialogError"
                width: parent.width
                text: dialog.errorText
            }
            Row {
                id: actionRow
                anchors.right: parent.right
                spacing: 12
                layoutDirection: Qt.LeftToRight
            }
        }
    }

    T.Overlay.modal: Rectangle {
        color: Theme.tint(Theme.shadow, 0.45)
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
