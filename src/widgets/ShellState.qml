pragma Singleton
import QtQuick

// What every shell shares for the life of the application: whether the
// sidebar is collapsed. Each new shell starts the way the last one was left.
QtObject {
    // The first shell after start-up is expanded.
    property bool sidebarCollapsed: false
}
