import QtQuick
import Orvanta

// A network picture covering its box with rounded corners, without an
// offscreen layer: the hidden image only decodes, the node draws it clipped.
Item {
    id: root
    property alias source: image.address
    readonly property alias status: image.status
    property real radius: 8

    CoverImage {
        id: image
        anchors.fill: parent
        visible: false
    }
    RoundedTexture {
        anchors.fill: parent
        source: image
        radius: root.radius
        visible: image.status === Image.Ready
    }
}
