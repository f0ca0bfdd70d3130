import QtQuick
import QtQuick.Controls
import Orvanta

// Full-window screens over the browse screen, which never leaves the bottom.
// A covered screen remembers its focused tile and gets it back on return.
StackView {
    id: stack

    // The focused item of each covered screen, by stack depth.
    property var returnFocus: []

    function open(component, properties) {
        // A second click on the screen still sliding away must not open a
        // second screen.
        if (stack.busy)
            return null
        const saved = stack.returnFocus.slice(0, stack.depth - 1)
        saved.push(stack.Window.activeFocusItem)
        stack.returnFocus = saved
        const item = stack.push(component, properties || {})
        keysRoot().forceActiveFocus()
        return item
    }

    function closeTop() {
        if (stack.depth <= 1)
            return false
        stack.pop()
        const tile = stack.returnFocus[stack.depth - 1] || null
        stack.returnFocus = stack.returnFocus.slice(0, stack.depth - 1)
        if (tile && tile.visible !== undefined)
            FocusNavigator.focusTile(tile)
        else
            keysRoot().forceActiveFocus()
        return true
    }

    function openDetail(vodId) {
        if (vodId === undefined || vodId === null || String(vodId).length === 0)
            return null
        return open(detailPage, { videoId: String(vodId) })
    }

    function openVideo(videoId, sourceIndex, episodeIndex) {
        if (videoId === undefined || videoId === null || String(videoId).length === 0)
            return null
        return open(videoPage, { videoId: String(videoId), sourceIndex: sourceIndex, episodeIndex: episodeIndex })
    }

    function keysRoot() {
        return stack.parent
    }

    Component {
        id: detailPage
        DetailPage {
            onOpenVideo: (videoId, sourceIndex, episodeIndex) => stack.openVideo(videoId, sourceIndex, episodeIndex)
            onCloseRequested: stack.closeTop()
        }
    }

    Component {
        id: videoPage
        VideoPage {
            onCloseRequested: stack.closeTop()
        }
    }
}
