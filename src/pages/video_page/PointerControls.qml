pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvanta

// The mouse's controls over the video: a seek bar to click or drag, play and
// pause, volume with mute, and full screen. They show while the pointer moves
// over the video and leave a moment after it rests; keys never reach them,
// so the remote's own bar and tiles keep their order.
Item {
    id: layer
    required property VideoPageState player
    property bool present: false
    property bool fullScreen: false
    readonly property var engine: player.engine
    readonly property real stripHeight: strip.height
    // One set of controls at a time: a key brings the remote's bar back and
    // sends this strip away until the pointer moves again.
    readonly property bool shown: present && player.pointerInUse
                                  && (recentlyMoved || strip.hovered || seek.pressed || volume.pressed)
    property bool recentlyMoved: false
    signal fullScreenRequested(bool on)

    Material.theme: Material.Dark
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.foreground: Theme.bodyText
    Material.background: Theme.background

    // Qt repeats a resting pointer's hover with every frame drawn; only a
    // move counts, or the strip's own fade would bring it back for ever.
    property point lastPointer: Qt.point(-1, -1)
    HoverHandler {
        id: hover
        onPointChanged: {
            const p = hover.point.scenePosition
            if (p.x === layer.lastPointer.x && p.y === layer.lastPointer.y)
                return
            // The first hover is where the pointer rested when the screen
            // came up under it: no move yet.
            const first = layer.lastPointer.x < 0
            layer.lastPointer = p
            if (first)
                return
            layer.recentlyMoved = true
            rest.restart()
            if (layer.present)
                layer.player.pointerMoved()
        }
    }
    WheelHandler {
        enabled: layer.present
        onWheel: event => layer.player.changeVolume(event.angleDelta.y > 0 ? 1 : -1)
    }
    Timer {
        id: rest
        interval: 2500
        onTriggered: layer.recentlyMoved = false
    }

    Rectangle {
        id: strip
        objectName: "pointerControls"
        readonly property bool hovered: stripHover.hovered
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.u(56)
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.clear }
            GradientStop { position: 1; color: Theme.black80 }
        }
        opacity: layer.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        HoverHandler { id: stripHover }

        Row {
            anchors.fill: parent
            anchors.leftMargin: Theme.u(12)
            anchors.rightMargin: Theme.u(12)
            spacing: Theme.u(10)

            PointerButton {
                objectName: "pointerPlayPause"
                name: layer.engine && layer.engine.playing ? "pause" : "play"
                onClicked: layer.player.togglePlay()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: layer.player.formatDuration(layer.engine ? layer.engine.position : 0)
                color: Theme.white
                font.pixelSize: Theme.text(12)
            }
            Slider {
                id: seek
                objectName: "pointerSeek"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - Theme.u(300)
                focusPolicy: Qt.NoFocus
                from: 0
                to: Math.max(1, layer.engine ? layer.engine.duration : 0)
                enabled: layer.engine !== null && layer.engine.duration > 0
                // Follows playback except while the user holds the handle.
                Binding on value {
                    when: !seek.pressed
                    value: layer.engine ? layer.engine.position : 0
                }
                onMoved: layer.player.seekTo(seek.value)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: layer.player.formatDuration(layer.engine ? layer.engine.duration : 0)
                color: Theme.bodyText
                font.pixelSize: Theme.text(12)
            }
            PointerButton {
                objectName: "pointerMute"
                name: layer.engine && layer.engine.muted ? "volumeOff" : "volumeUp"
                onClicked: layer.player.toggleMute()
            }
            Slider {
                id: volume
                objectName: "pointerVolume"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.u(90)
                focusPolicy: Qt.NoFocus
                from: 0
                to: 100
                stepSize: 1
                Binding on value {
                    when: !volume.pressed
                    value: layer.engine ? layer.engine.volume : 100
                }
                onMoved: layer.player.setVolume(Math.round(volume.value))
            }
            PointerButton {
                objectName: "pointerFullScreen"
                name: layer.fullScreen ? "fullscreenExit" : "fullscreen"
                onClicked: layer.fullScreenRequested(!layer.fullScreen)
            }
        }
    }

    component PointerButton: MaterialIcon {
        id: button
        signal clicked()
        anchors.verticalCenter: parent.verticalCenter
        size: Theme.u(28)
        color: Theme.white
        opacity: buttonHover.hovered ? 1 : 0.85
        HoverHandler { id: buttonHover; cursorShape: Qt.PointingHandCursor }
        // Takes the press for itself: a passive tap would let the click go
        // on to the picture below, which plays or pauses on release.
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: button.clicked()
        }
    }
}
