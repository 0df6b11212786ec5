import QtQuick

// An image clipped to rounded corners with anti-aliased edges (Qt Quick
// clips to rectangles only, so the image is painted through a rounded path).
Canvas {
    id: canvas

    property url source
    property real radius: 4

    onSourceChanged: loadImage(source)
    onImageLoaded: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onRadiusChanged: requestPaint()
    Component.onCompleted: loadImage(source)

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (!isImageLoaded(source))
            return
        ctx.beginPath()
        ctx.roundedRect(0, 0, width, height, radius, radius)
        ctx.clip()
        ctx.drawImage(source, 0, 0, width, height)
    }
}
