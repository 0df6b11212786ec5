pragma Singleton
import QtQuick

// The four kinds of notification: label, colour and default icon by the
// kind's stored name ("overdue", "upcoming", "important", "informational").
QtObject {
    function label(kind) {
        switch (kind) {
        case "overdue": return "Overdue"
        case "upcoming": return "Upcoming"
        case "important": return "Important"
        default: return "Informational"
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
