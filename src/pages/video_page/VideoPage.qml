pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Orvanta

// The full-window player: sources and episodes on the left, the video with
// its status lines, announcement and progress bar on the right.
Rectangle {
    id: page
    objectName: "videoPage"
    color: Theme.background

    property string videoId
    property int sourceIndex: 0
    property int episodeIndex: 0
    property alias player: playerState

    VideoPageState {
        id: playerState
        objectName: "playerState"
        videoId: page.videoId
        sourceIndex: page.sourceIndex
        episodeIndex: page.episodeIndex
    }

    // Closing starts the slide away: nothing may play behind the detail
    // screen meanwhile, so the engine goes at once.
    StackView.onDeactivating: playerState.dispose()
    Component.onDestruction: playerState.dispose()

    VideoSidePanel {
        id: sidePanel
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: Theme.u(200)
        player: playerState
        onBackRequested: Navigator.back()
    }

    PlayerArea {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: sidePanel.right
        anchors.right: parent.right
        player: playerState
    }
}
