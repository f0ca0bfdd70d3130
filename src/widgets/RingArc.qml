import QtQuick
import QtQuick.Shapes
import Orvanta

// The ring of RingSpinner, three quarters of a circle. Loaded by address, so
// the shapes module loads with the first spinner shown, not at start-up.
Shape {
    property real size: Theme.u(30)
    property real stroke: Theme.u(3)
    property color color: Theme.primary
    ShapePath {
        strokeColor: color
        strokeWidth: stroke
        fillColor: Theme.clear
        capStyle: ShapePath.RoundCap
        PathAngleArc {
            centerX: size / 2
            centerY: size / 2
            radiusX: (size - stroke) / 2
            radiusY: (size - stroke) / 2
            startAngle: 0
            sweepAngle: 270
        }
    }
}
