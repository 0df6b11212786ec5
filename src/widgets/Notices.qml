pragma Singleton
import QtQuick

// The transient notices at the bottom of the window. A screen calls
// `Notices.show(text)` with its own prefix ("Commit failed: " + error); the
// notice stays for `duration` ms, replacing any notice still shown. The
// NoticeHost of the root window draws it, so a notice outlives the screen
// that raised it.
QtObject {
    readonly property int duration: 4000

    // The notice on display, or empty.
    property string text: ""
    // Counts the notices shown, so the same text shown twice restarts the time.
    property int serial: 0

    function show(message) {
        text = message
        serial += 1
    }

    function dismiss() {
        text = ""
    }
}
