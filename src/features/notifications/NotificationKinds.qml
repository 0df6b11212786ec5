pragma Singleton
import QtQuick

// The four kinds of notification: label, colour and default icon by the
// kind's stored name ("overdue", "upcoming", "important", "informational").
QtObject {
    function label(kind) {
        switch (kind) {
        case "overdue": return qsTr("Overdue")
        case "upcoming": return qsTr("Upcoming")
        case "important": return qsTr("Important")
        default: return qsTr("Informational")
        }
    }

    function color(kind) {
        switch (kind) {
        case "overdue": return Theme.error
        case "upcoming": return Theme.warning
        case "important": return Theme.accent
        default: return Theme.info
        }
    }

    // The glyph used when a notification brings no icon of its own.
    function icon(kind) {
        switch (kind) {
        case "overdue": return "warning_amber"
        case "upcoming": return "event_available"
        case "important": return "priority_high"
        default: return "info_outline"
        }
    }
}
