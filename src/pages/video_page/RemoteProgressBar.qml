pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// Both times, the progress line and three buttons. Bound to the engine's own
// position and playing values, so a position tick redraws this bar alone.
Rectangle {
    id: bar
    objectName: "remoteProgressBar"
    required property VideoPageState player
    property bool present: false
    readonly property var engine: player.engine
    readonly property real position: engine ? engine.position : 0
    readonly property real duration: engine ? engine.duration : 0
    readonly property bool containsFocus: back.activeFocus || toggle.activeFocus || forward.activeFocus
    signal hidden()

    height: content.implicitHeight + Theme.u(24)
    radius: Theme.u(15)
    color: Theme.black87
    opacity: player.showControls ? 1 : 0
    // Present while fading out too; fully hidden it lets the pointer through.
    visible: present && (player.showControls || fade.running)
    onVisibleChanged: if (!visible) bar.hidden()

    Behavior on opacity {
        NumberAnimation { id: fade; duration: 300 }
    }

    Column {
        id: content
        x: Theme.u(16)
        y: Theme.u(12)
        width: bar.width - Theme.u(32)

        Item {
            width: parent.width
            height: positionText.implicitHeight
            Text {
                id: positionText
                objectName: "positionText"
                text: bar.player.formatDuration(bar.position)
                color: Theme.white
                font.pixelSize: Theme.text(12)
            }
            Text {
                objectName: "durationText"
                anchors.right: parent.right
                text: bar.player.formatDuration(bar.duration)
                color: Theme.bodyText
                font.pixelSize: Theme.text(12)
            }
        }
        Item { width: 1; height: 8 }
        Rectangle {
            width: parent.width
            height: Theme.u(4)
            radius: Theme.u(2)
            color: Theme.white20
            Rectangle {
                objectName: "progressFill"
                width: parent.width * bar.player.progressFraction(bar.position, bar.duration)
                height: parent.height
                radius: Theme.u(2)
                color: Theme.primary
            }
        }
        Item { width: 1; height: 10 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.u(24)

            TVButton {
                id: back
                objectName: "skipBackButton"
                kind: TVButton.Icon
                icon: "replay10"
                iconSize: Theme.u(28)
                contentColor: Theme.white
                onActivate: {
                    bar.player.resetHideTimer()
                    bar.player.skipBack(bar.position)
                }
            }
            TVButton {
                id: toggle
                objectName: "playPauseButton"
                kind: TVButton.Icon
                icon: bar.engine && bar.engine.playing ? "pause" : "play"
                iconSize: Theme.u(40)
                contentColor: Theme.white
                onActivate: {
                    bar.player.resetHideTimer()
                    bar.player.togglePlay()
                }
            }
            TVButton {
                id: forward
                objectName: "skipForwardButton"
                kind: TVButton.Icon
                icon: "forward10"
                iconSize: Theme.u(28)
                contentColor: Theme.white
                onActivate: {
                    bar.player.resetHideTimer()
                    bar.player.skipForward(bar.position)
                }
            }
        }
    }
}
