import QtQuick
import Orvanta

// A network picture covering a rounded box, drawn in one node without an
// offscreen layer: the hidden image only decodes, RoundedTexture draws it.
// Items declared inside lie over the picture (a shade, a caption, a bar):
// they come after its own.
Item {
    id: poster
    property alias source: image.address
    readonly property alias status: image.status
    property real radius: Theme.u(Theme.radius)
    // Seen while the picture loads or when it cannot be loaded.
    property color ground: Theme.cardBox
    // A small pulse while loading; a broken-picture icon on failure.
    property bool showLoading: false
    property bool showFailure: false
    // A soft shadow around the box; none while clear.
    property color shadowColor: Theme.clear

    // The optional pieces are made only when they show: a screen of cards
    // is built at once.
    Loader {
        anchors.fill: parent
        active: poster.shadowColor.a > 0
        source: "SoftGlow.qml"
        onLoaded: {
            item.glowRadius = Theme.u(18)
            item.spread = 0.1
            item.color = Qt.binding(() => poster.shadowColor)
            item.cornerRadius = Qt.binding(() => poster.radius + item.glowRadius)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: poster.radius
        color: poster.ground
    }
    CoverImage {
        id: image
        anchors.fill: parent
        visible: false
        shownBy: poster
    }
    RoundedTexture {
        objectName: "posterPicture"
        anchors.fill: parent
        source: image
        radius: poster.radius
        visible: image.status === Image.Ready
    }
    Loader {
        anchors.centerIn: parent
        active: poster.showLoading && image.status === Image.Loading
        asynchronous: true
        sourceComponent: LoadingPulse {
            size: Theme.u(30)
            cycleMs: 1000
        }
    }
    Loader {
        anchors.centerIn: parent
        active: poster.showFailure && (image.status === Image.Error || String(poster.source).length === 0)
        sourceComponent: MaterialIcon {
            name: "brokenImage"
            size: Theme.u(40)
            color: Theme.grey
        }
    }
}
