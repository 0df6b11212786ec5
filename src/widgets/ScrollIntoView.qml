pragma Singleton
import QtQuick

// Scrolls every Flickable around an item (a page, a dialog's content, a
// list) until the item is in view: the window uses it for the item that
// takes the keyboard, so that Tab never lands on a control out of sight,
// and dialogs for the error line of a refused field.
QtObject {
    // The item's rectangle, with `margin` px around it, made visible in each
    // enclosing Flickable, innermost first; a Flickable moves only as far as
    // needed and never past its content, and not at all for an item larger
    // than its view.
    function reveal(item, margin) {
        if (!item)
            return
        const room = margin ?? 8
        for (let scroller = item.parent; scroller; scroller = scroller.parent) {
            if (scroller.contentY === undefined || scroller.contentItem === undefined || !scroller.contentItem)
                continue
            const top = item.mapToItem(scroller.contentItem, 0, 0).y - room
            const bottom = top + item.height + 2 * room
            // An item taller than the view (a text editor) stays as it is.
            if (bottom - top > scroller.height)
                continue
            const highest = scroller.originY
            const lowest = Math.max(highest, scroller.originY + scroller.contentHeight - scroller.height)
            let y = scroller.contentY
            if (bottom > y + scroller.height)
                y = bottom - scroller.height
            if (top < y)
                y = top
            scroller.contentY = Math.max(highest, Math.min(lowest, y))
        }
    }
}
