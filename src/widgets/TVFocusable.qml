import QtQuick
import Qt5Compat.GraphicalEffects
import Orvanta

// The one interactive element: content that grows, gets a white frame and a
// soft glow while focused, and runs onActivate on Enter, Select or a click.
TVFocusableState {
    id: tile

    default property alias content: holder.data
    signal activate()

    onActivated: tile.activate()

    readonly property int animationMs: 200

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    // Grows over its neighbours instead of pushing them aside.
    z: isFocused ? 10 : 0
    scale: isFocused ? focusScale : 1.0
    transformOrigin: Item.Center
    Behavior on scale {
        NumberAnimation { duration: tile.animationMs; easing.type: Easing.InOutQuad }
    }

    RectangularGlow {
        id: glow
        anchors.fill: parent
        anchors.margins: -2
        glowRadius: 15
        spread: 0.1
        color: "#4DFFFFFF"
        cornerRadius: tile.cornerRadius + glowRadius
        opacity: tile.isFocused ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: tile.animationMs; easing.type: Easing.InOutQuad }
        }
    }

    Item {
        id: holder
        anchors.fill: parent
        clip: true
    }

    Rectangle {
        id: frame
        objectName: "focusFrame"
        anchors.fill: parent
        radius: tile.cornerRadius
        color: "transparent"
        border.width: 3
        border.color: tile.isFocused ? "#FFFFFFFF" : "#00FFFFFF"
        Behavior on border.color {
            ColorAnimation { duration: tile.animationMs; easing.type: Easing.InOutQuad }
        }
    }
}
