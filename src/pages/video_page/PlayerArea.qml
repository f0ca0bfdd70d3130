pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// The right-hand area, in layers: spinner or video, the status box, the
// announcement strip and the progress bar.
Item {
    id: area
    objectName: "playerArea"
    required property VideoPageState player
    readonly property var engine: player.engine
    property bool fullScreen: false
    readonly property Item tile: areaTile
    readonly property bool showsPicture: surface.showsPicture
    signal fullScreenRequested(bool on)

    // Every key that reaches the area keeps the bar up; only an Enter-like
    // press plays or pauses, the rest goes on to the focus navigation.
    Keys.onPressed: event => {
        area.player.resetHideTimer()
        if (!event.isAutoRepeat && (event.key === Qt.Key_Enter || event.key === Qt.Key_Return
                                    || event.key === Qt.Key_Select)) {
            area.player.togglePlay()
            event.accepted = true
            return
        }
        event.accepted = false
    }
    Keys.onReleased: event => {
        area.player.resetHideTimer()
        event.accepted = false
    }

    // The area itself is a tile: reachable with the arrows, never focused on
    // opening, drawing no frame over the picture. A click plays or pauses.
    TVFocusableState {
        id: areaTile
        objectName: "playerAreaTile"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        // Above the bar, so Down and Up move between the picture and its buttons.
        anchors.bottom: bar.visible ? bar.top : parent.bottom
        // Nor under the pointer's strip while it shows: a click on its
        // buttons is theirs alone.
        anchors.bottomMargin: !bar.visible && pointerControls.shown ? pointerControls.stripHeight : 0
        focusScale: 1.0
        onActivated: {
            area.player.resetHideTimer()
            area.player.togglePlay()
        }
        TapHandler {
            onDoubleTapped: area.fullScreenRequested(!area.fullScreen)
        }
        // The plain arrow over the picture, as players have it.
        HoverHandler { cursorShape: Qt.ArrowCursor }
    }

    // The picture's own focus mark: the cards' white frame, without their
    // glow over the video.
    Rectangle {
        objectName: "playerAreaFrame"
        anchors.fill: areaTile
        z: 1
        color: Theme.clear
        border.width: Theme.u(Theme.focusFrame)
        border.color: Theme.white
        visible: areaTile.isFocused
    }

    LoadingPulse {
        objectName: "playerSpinner"
        anchors.centerIn: parent
        size: Theme.u(50)
        cycleMs: 2400
        visible: area.player.isLoading
    }

    VideoSurface {
        id: surface
        objectName: "videoSurface"
        anchors.fill: parent
        visible: !area.player.isLoading && area.player.isDirectLink
        engine: area.engine
        onPictureComing: marquee.frameComing()
    }

    // The pointer's own controls, as desktop players have them: over the
    // picture, under the status lines and the remote's bar.
    PointerControls {
        id: pointerControls
        anchors.fill: parent
        player: area.player
        present: !area.player.isLoading && area.player.isDirectLink
        fullScreen: area.fullScreen
        onFullScreenRequested: on => area.fullScreenRequested(on)
    }

    Rectangle {
        id: statusBox
        objectName: "playerStatusBox"
        x: Theme.u(20)
        y: Theme.u(60)
        width: area.width - Theme.u(40)
        height: statusLines.implicitHeight + Theme.u(20)
        radius: Theme.u(6)
        color: Theme.black60
        visible: area.player.errorText.length > 0 || (area.engine !== null && area.engine.buffering)

        Column {
            id: statusLines
            x: Theme.u(10)
            y: Theme.u(10)
            width: parent.width - Theme.u(20)
            spacing: Theme.u(4)
            Text {
                objectName: "playerErrorLine"
                width: parent.width
                visible: area.player.errorText.length > 0
                text: "错误: " + area.player.errorText
                textFormat: Text.PlainText
                color: Theme.primary
                font.pixelSize: Theme.text(14)
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "playerStatusLine"
                width: parent.width
                text: "当前状态: " + area.player.statusText
                textFormat: Text.PlainText
                color: Theme.green
                font.pixelSize: Theme.text(12)
            }
            Text {
                objectName: "playerAddressLine"
                width: parent.width
                visible: area.player.hasCurrentEpisode
                text: "当前地址: " + area.player.currentUrl
                textFormat: Text.PlainText
                color: Theme.bodyText
                font.pixelSize: Theme.text(10)
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }

    Rectangle {
        objectName: "announcementStrip"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Theme.u(40)
        color: Theme.black70
        visible: area.player.appNotice.length > 0
        MarqueeText {
            id: marquee
            anchors.fill: parent
            text: area.player.appNotice
        }
    }

    RemoteProgressBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.u(40)
        anchors.rightMargin: Theme.u(40)
        anchors.bottomMargin: Theme.u(20) + (pointerControls.shown ? pointerControls.stripHeight : 0)
        player: area.player
        present: !area.player.isLoading && area.player.isDirectLink
        onHidden: {
            // A hidden bar cannot hold the focus; the area keeps it instead.
            if (bar.containsFocus)
                FocusNavigator.focusTile(areaTile)
        }
    }

    // The countdown to the next episode, over the picture's lower right; its
    // 取消 takes the focus while it runs and gives it back after.
    Rectangle {
        id: countdownBox
        objectName: "autoNextCountdown"
        readonly property int seconds: area.player.options.countdown
        property Item focusBefore: null
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: Theme.u(40)
        anchors.bottomMargin: Theme.u(150)
        width: countdownRow.implicitWidth + Theme.u(32)
        height: countdownRow.implicitHeight + Theme.u(24)
        radius: Theme.u(12)
        color: Theme.black70
        visible: seconds > 0
        onSecondsChanged: {
            if (seconds > 0 && !cancelTile.activeFocus) {
                focusBefore = area.Window.activeFocusItem
                FocusNavigator.focusTile(cancelTile, false)
            } else if (seconds === 0 && cancelTile.activeFocus) {
                const back = focusBefore && focusBefore.visible ? focusBefore : areaTile
                focusBefore = null
                FocusNavigator.focusTile(back, false)
            }
        }
        Row {
            id: countdownRow
            anchors.centerIn: parent
            spacing: Theme.u(16)
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "即将播放下一集 " + countdownBox.seconds
                color: Theme.white
                font.bold: true
                font.pixelSize: Theme.text(18)
            }
            TVButton {
                id: cancelTile
                objectName: "autoNextCancel"
                anchors.verticalCenter: parent.verticalCenter
                kind: TVButton.Outline
                text: "取消"
                textSize: Theme.text(15)
                paddingH: Theme.u(20)
                paddingV: Theme.u(8)
                onActivate: area.player.options.cancelCountdown()
            }
        }
    }

    Rectangle {
        objectName: "volumeHint"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Theme.u(110)
        width: hint.implicitWidth + Theme.u(32)
        height: hint.implicitHeight + Theme.u(16)
        radius: height / 2
        color: Theme.black70
        opacity: area.player.hintText.length > 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250 } }
        Text {
            id: hint
            anchors.centerIn: parent
            text: area.player.hintText
            color: Theme.white
            font.pixelSize: Theme.text(18)
            font.bold: true
        }
    }
}
