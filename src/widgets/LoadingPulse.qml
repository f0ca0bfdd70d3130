import QtQuick
import Orvanta

// The large red loading animation: two rings breathing out of step.
Item {
    id: root
    property real size: Theme.u(50)
    property int cycleMs: 2400
    property color color: Theme.primary
    width: size
    height: size

    Repeater {
        model: 2
        Rectangle {
            required property int index
            anchors.centerIn: parent
            width: root.size
            height: root.size
            radius: width / 2
            color: root.color
            opacity: 0.6
            scale: 0
            SequentialAnimation on scale {
                loops: Animation.Infinite
                running: root.visible
                PauseAnimation { duration: index * root.cycleMs / 2 }
                NumberAnimation { from: 0; to: 1; duration: root.cycleMs / 2; easing.type: Easing.InOutQuad }
                NumberAnimation { from: 1; to: 0; duration: root.cycleMs / 2; easing.type: Easing.InOutQuad }
                PauseAnimation { duration: (1 - index) * root.cycleMs / 2 }
            }
        }
    }
}
