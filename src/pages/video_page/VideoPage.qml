pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Orvanta

// The full-window player: sources and episodes on the left, the video with
// its status lines, announcement and progress bar on the right.
Rectangle {
    id: page
    objectName: "videoPage"
    // The picture is painted under the whole window: the page must not
    // cover it.
    color: playerArea.showsPicture ? Theme.clear : Theme.background

    property string videoId
    property int sourceIndex: 0
    property int episodeIndex: 0
    property alias player: playerState
    // The video alone fills the window; the side panel steps aside.
    property bool fullScreen: false
    // Opens and closes without the screens' slide.
    readonly property bool cutsIn: true
    property int windowedVisibility: Window.Windowed

    // The panel's tile that had the focus when full screen began.
    property Item panelFocus: null

    function setFullScreen(on) {
        if (on === page.fullScreen || !page.Window.window)
            return
        if (on) {
            page.windowedVisibility = page.Window.window.visibility
            page.Window.window.visibility = Window.FullScreen
        } else {
            page.Window.window.visibility = page.windowedVisibility === Window.FullScreen
                ? Window.Windowed : page.windowedVisibility
        }
        page.fullScreen = on
        // The hidden panel must not keep the keys: they go to the picture,
        // and come back to the panel's tile afterwards.
        if (on) {
            const focused = page.Window.activeFocusItem
            page.panelFocus = page.isInPanel(focused) ? focused : null
            if (page.panelFocus)
                FocusNavigator.focusTile(playerArea.tile)
        } else if (page.panelFocus) {
            FocusNavigator.focusTile(page.panelFocus)
            page.panelFocus = null
        }
    }

    function isInPanel(item) {
        for (let p = item; p; p = p.parent) {
            if (p === sidePanel)
                return true
        }
        return false
    }

    // Back stops the countdown to the next episode, then leaves full
    // screen; only then does it close the player.
    ScreenEvents.onBackRequested: event => {
        if (playerState.options.countdown > 0) {
            playerState.options.cancelCountdown()
            event.accepted = true
        } else if (page.fullScreen) {
            page.setFullScreen(false)
            event.accepted = true
        }
    }

    ScreenEvents.onKeyPressed: event => {
        if (playerState.isFullScreenKey(event.key)) {
            page.setFullScreen(!page.fullScreen)
            event.accepted = true
        } else {
            event.accepted = playerState.handleMediaKey(event.key)
        }
    }

    VideoPageState {
        id: playerState
        objectName: "playerState"
        videoId: page.videoId
        sourceIndex: page.sourceIndex
        episodeIndex: page.episodeIndex
    }

    // Closing starts the slide away: nothing may play behind the detail
    // screen meanwhile, so the engine goes at once.
    ScreenEvents.onLeaving: {
        page.setFullScreen(false)
        playerState.dispose()
    }
    // The screens under the player hold no pictures while it is open.
    Component.onCompleted: Pictures.releaseHidden = true
    Component.onDestruction: {
        Pictures.releaseHidden = false
        playerState.dispose()
    }

    VideoSidePanel {
        id: sidePanel
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: page.fullScreen ? 0 : Theme.u(200)
        visible: !page.fullScreen
        player: playerState
        onBackRequested: Navigator.back()
    }

    PlayerArea {
        id: playerArea
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: sidePanel.right
        anchors.right: parent.right
        player: playerState
        fullScreen: page.fullScreen
        onFullScreenRequested: on => page.setFullScreen(on)
    }
}
