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

    height: content.implicitHeight + 24
    radius: 15
    color: "#DE000000"
    opacity: player.showControls ? 1 : 0
    // Present while fading out too; fully hidden it lets the pointer through.
    visible: present && (player.showControls || fade.running)
    onVisibleChanged: if (!visible) bar.hidden()

    Behavior on opacity {
        NumberAnimation { id: fade; duration: 300 }
    }

    Column {
        id: content
        x: 16
        y: 12
        width: bar.width - 32

        Item {
            width: parent.width
            height: positionText.implicitHeight
            Text {
                id: positionText
                objectName: "positionText"
                text: VideoPageState.formatDuration(bar.position)
                color: "white"
                font.pixelSize: 12
            }
            Text {
                objectName: "durationText"
                anchors.right: parent.right
                text: VideoPageState.formatDuration(bar.duration)
                color: Theme.bodyText
                font.pixelSize: 12
            }
        }
        Item { width: 1; height: 8 }
        Rectangle {
            width: parent.width
            height: 4
            radius: 2
            color: "#33FFFFFF"
            Rectangle {
                objectName: "progressFill"
                width: parent.width * VideoPageState.progressFraction(bar.position, bar.duration)
                height: parent.height
                radius: 2
                color: Theme.primary
            }
        }
        Item { width: 1; height: 10 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24

            TVFocusable {
                id: back
                objectName: "skipBackButton"
                width: 40
                height: 40
                cornerRadius: 20
                onActivate: {
                    bar.player.resetHideTimer()
                    bar.player.skipBack(bar.position)
                }
                MaterialIcon {
                    anchors.centerIn: parent
                    name: "replay10"
                    size: 28
                    color: "white"
                }
            }
            TVFocusable {
                id: toggle
                objectName: "playPauseButton"
                width: 40
                height: 40
                cornerRadius: 20
                onActivate: {
                    bar.player.resetHideTimer()
                    bar.player.togglePlay()
                }
                MaterialIcon {
                    anchors.centerIn: parent
                    name: bar.engine && bar.engine.playing ? "pause" : "play"
                    size: 40
                    color: "white"
                }
            }
            TVFocusable {
                id: forward
                objectName: "skipForwardButton"
                width: 40
                height: 40
                cornerRadius: 20
                onActivate: {
                    bar.player.resetHideTimer()
                    bar.player.skipForward(bar.position)
                }
                MaterialIcon {
                    anchors.centerIn: parent
                    name: "forward10"
                    size: 28
                    color: "white"
                }
            }
        }
    }
}
