import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivo

// The deadline picker: a month calendar between `first` and `last`, opened
// on `initial`. "OK" reports the chosen day through `picked`; "Cancel",
// Escape or a click outside change nothing. Days are { year, month (1–12), day }.
// The picker destroys itself once closed.
BrutalDialog {
    id: picker

    required property var first
    required property var last
    required property var initial

    signal picked(int year, int month, int day)

    // The day chosen so far and the month on display (month 0–11, as the grid counts).
    property var chosen: initial
    property int shownYear: initial.year
    property int shownMonth: initial.month - 1
    // Exposed for tests.
    readonly property alias grid: grid

    function key(day) { return day.year * 10000 + day.month * 100 + day.day }
    function inRange(day) { return key(day) >= key(first) && key(day) <= key(last) }
    function step(months) {
        const index = shownYear * 12 + shownMonth + months
        shownYear = Math.floor(index / 12)
        shownMonth = index % 12
    }
    readonly property bool canGoBack: shownYear * 12 + shownMonth > first.year * 12 + first.month - 1
    readonly property bool canGoOn: shownYear * 12 + shownMonth < last.year * 12 + last.month - 1

    onClosed: destroy()

    title: qsTr("Select deadline")
    width: 360
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    ColumnLayout {
        width: parent.width
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            BrutalIconButton {
                objectName: "previousMonth"
                iconName: "chevron_left"
                toolTipText: qsTr("Previous month")
                enabled: picker.canGoBack
                onClicked: picker.step(-1)
            }
            AppText {
                objectName: "monthTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Qt.locale("en_US").standaloneMonthName(picker.shownMonth) + " " + picker.shownYear
                textStyle: AppTypography.titleMedium
            }
            BrutalIconButton {
                objectName: "nextMonth"
                iconName: "chevron_right"
                toolTipText: qsTr("Next month")
                enabled: picker.canGoOn
                onClicked: picker.step(1)
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            locale: grid.locale
            delegate: AppText {
                required property string shortName
                text: shortName
                textStyle: AppTypography.labelSmall
                color: Theme.textTertiary
                horizontalAlignment: Text.AlignHCenter
            }
        }

        MonthGrid {
            id: grid
            Layout.fillWidth: true
            locale: Qt.locale("en_US")
            year: picker.shownYear
            month: picker.shownMonth

            delegate: Rectangle {
                id: cell
                required property int day
                required property int month
                required property int year
                required property bool today
                readonly property var date: ({ "year": year, "month": month + 1, "day": day })
                readonly property bool inMonth: month === grid.month
                readonly property bool allowed: inMonth && picker.inRange(date)
                readonly property bool isChosen: picker.key(date) === picker.key(picker.chosen)

                implicitWidth: 40
                implicitHeight: 34
                radius: Theme.radius
                color: isChosen && inMonth ? Theme.accent : "transparent"
                border.width: today && inMonth && !isChosen ? Theme.thinOutline : 0
                border.color: Theme.accent
                opacity: inMonth ? 1 : 0

                AppText {
                    anchors.centerIn: parent
                    text: cell.day
                    textStyle: AppTypography.bodyMedium
                    color: cell.isChosen ? Theme.textOnAccent : cell.allowed ? Theme.text : Theme.textTertiary
                }
                TapHandler {
                    enabled: cell.allowed
                    onTapped: picker.chosen = cell.date
                }
            }
        }
    }

    actions: [
        BrutalTextButton {
            objectName: "cancelPick"
            text: qsTr("Cancel")
            onClicked: picker.reject()
        },
        BrutalButton {
            objectName: "confirmPick"
            text: qsTr("OK")
            onClicked: {
                picker.picked(picker.chosen.year, picker.chosen.month, picker.chosen.day)
                picker.accept()
            }
        }
    ]
}
