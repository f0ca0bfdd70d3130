import QtQuick
import Orvanta

// A small turning ring with a gap.
Item {
    id: root
    property real size: Theme.u(30)
    property real stroke: Theme.u(3)
    property int turnMs: 1200
    property color color: Theme.primary
    width: size
    height: size

    Loader {
        anchors.fill: parent
        active: root.visible
        source: "RingArc.qml"
        onLoaded: {
            item.size = Qt.binding(() => root.size)
            item.stroke = Qt.binding(() => root.stroke)
            item.color = Qt.binding(() => root.color)
        }
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: root.turnMs
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
