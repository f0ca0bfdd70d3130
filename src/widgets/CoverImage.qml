import QtQuick

// A network picture scaled to cover its box, decoded off the UI thread at
// the drawn size.
Image {
    fillMode: Image.PreserveAspectCrop
    asynchronous: true
    cache: true
    smooth: true
    // Decode at the drawn size in device pixels, capped so that a huge poster
    // never costs more than the box needs.
    sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
    sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
}
