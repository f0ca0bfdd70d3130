import QtQuick

// A network picture scaled to cover its box, decoded off the UI thread at
// the drawn size.
Image {
    id: image
    // The address to show; it is requested only once the box has its size,
    // so a picture is never fetched twice (and the first fetch cancelled)
    // while the layout settles.
    property url address
    readonly property bool sized: width > 0 && height > 0
    // The item whose showing counts: the picture itself, or what draws it.
    property Item shownBy: image
    readonly property bool released: Pictures.releaseHidden && !shownBy.visible

    source: sized && !released ? address : ""
    fillMode: Image.PreserveAspectCrop
    asynchronous: true
    cache: true
    smooth: true
    // Decode at the drawn size in device pixels.
    sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
    sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
}
