import QtQuick
import Orvanta

// The edge of a list that goes on past it: the list fades into its ground
// and a small arrow points the way. Vertical by default (up or down); with
// horizontal set, it stands at the left or right edge (up meaning left).
// An interactive sign is also a button for the pointer: a click pages on.
Item {
    id: sign
    property bool shown: false
    property bool interactive: false
    signal clicked()
    property bool up: false
    property bool horizontal: false
    property color ground: Theme.black

    property real depth: Theme.u(36)
    width: horizontal ? depth : undefined
    height: horizontal ? undefined : depth
    z: 2
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: Theme.focusMs } }

    Rectangle {
        // The gradient runs along y; a horizontal sign turns it a quarter.
        anchors.centerIn: parent
        width: sign.horizontal ? sign.height : sign.width
        height: sign.depth
        rotation: sign.horizontal ? (sign.up ? 90 : -90) : (sign.up ? 180 : 0)
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(sign.ground.r, sign.ground.g, sign.ground.b, 0) }
            GradientStop { position: 0.7; color: sign.ground }
        }
    }
    MaterialIcon {
        anchors.centerIn: parent
        name: sign.horizontal ? (sign.up ? "moreLeft" : "moreRight") : (sign.up ? "moreAbove" : "moreBelow")
        size: sign.interactive ? Theme.u(36) : Theme.u(24)
        color: Theme.white
        opacity: !sign.interactive || signHover.hovered ? 1 : 0.8
    }

    HoverHandler {
        id: signHover
        enabled: sign.interactive && sign.visible
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        enabled: sign.interactive && sign.visible
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: sign.clicked()
    }
}
