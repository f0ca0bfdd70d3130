import QtQuick
import Orvanta

// The one interactive element: content that grows, gets a white frame and a
// soft glow while focused, a light wash under the pointer, and runs
// onActivate on Enter, Select or a click.
TVFocusableState {
    id: tile

    default property alias content: holder.data
    signal activate()
    // The pointer's wash: its shape follows the face, and a light face gets
    // a dark one.
    property real washRadius: cornerRadius
    property color washColor: Theme.hoverWash
    property bool showWash: true

    onActivated: tile.activate()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    cornerRadius: Theme.u(Theme.radius)
    // Grows over its neighbours instead of pushing them aside.
    z: isFocused ? 10 : 0
    scale: isFocused ? focusScale : 1.0
    transformOrigin: Item.Center
    Behavior on scale {
        NumberAnimation { duration: Theme.focusMs; easing.type: Easing.InOutQuad }
    }

    // The glow is made on the first focus: most tiles of a long list are
    // never focused, and a screen of them is built at once. It starts unlit
    // and follows the focus from then on, so the first focus fades in like
    // every later one.
    property bool wasFocused: false
    onIsFocusedChanged: if (isFocused) wasFocused = true
    Loader {
        anchors.fill: parent
        anchors.margins: -Theme.u(2)
        active: tile.wasFocused
        source: "SoftGlow.qml"
        onLoaded: {
            item.fades = true
            item.glowRadius = Theme.u(Theme.focusGlow)
            item.spread = 0.1
            item.color = Theme.white30
            item.cornerRadius = Qt.binding(() => tile.cornerRadius + item.glowRadius)
            item.lit = Qt.binding(() => tile.isFocused)
        }
    }

    Item {
        id: holder
        anchors.fill: parent
        clip: true
    }

    // The pointer's light wash: what a click would act on, never taken for
    // the focus ring.
    Rectangle {
        objectName: "hoverWash"
        anchors.fill: parent
        radius: tile.washRadius
        color: tile.washColor
        opacity: tile.showWash && tile.hovered && !tile.isFocused ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: Theme.focusMs; easing.type: Easing.InOutQuad }
        }
    }

    Rectangle {
        id: frame
        objectName: "focusFrame"
        anchors.fill: parent
        radius: tile.cornerRadius
        color: Theme.clear
        border.width: Theme.u(Theme.focusFrame)
        border.color: tile.isFocused ? Theme.white : Theme.white0
        Behavior on border.color {
            ColorAnimation { duration: Theme.focusMs; easing.type: Easing.InOutQuad }
        }
    }
}
