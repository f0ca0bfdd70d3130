import QtQuick
import QtQuick.Shapes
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

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: root.color
            strokeWidth: root.stroke
            fillColor: Theme.clear
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: (root.size - root.stroke) / 2
                radiusY: (root.size - root.stroke) / 2
                startAngle: 0
                sweepAngle: 270
            }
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
