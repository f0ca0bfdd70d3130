import QtQuick
import Orvanta

// The browse screen: sidebar on the left, content on the right. It stays at
// the bottom of the screen stack for the whole run.
Rectangle {
    id: page
    objectName: "homePage"
    color: Theme.background

    property alias browse: homeState

    HomePageState {
        id: homeState
        objectName: "homePageState"
        onStartupFinished: UpdateUtil.checkUpdate(page)
    }

    // Back from a player, the history or the details: what was watched
    // there comes to the front of 继续观看.
    ScreenEvents.onReturnedTo: homeState.refreshContinueWatching()

    // The error screen stands in for content that may have held the focus
    // (a card, a page button): the retry takes it then, so the keys still
    // lead somewhere. Focus in the sidebar, or in a dialog, stays. A hidden
    // item keeps the focus, so once the retry has gone the section's entry
    // in the sidebar takes it, one Right from the content.
    Connections {
        target: homeState
        function onViewChanged() {
            if (homeState.view === HomePageState.ErrorView)
                Qt.callLater(page.focusRetry)
            else if (contentArea.retryButton && contentArea.retryButton.activeFocus)
                Qt.callLater(page.focusSectionAfterRetry)
        }
        function onLoadingChanged() {
            Qt.callLater(page.forgetRetryOnSuccess)
        }
    }
    // The entry the retry handed the focus to: should the retry fail again
    // with the focus still there, the focus goes back to the retry.
    property Item focusFromRetry: null
    function forgetRetryOnSuccess() {
        if (!homeState.isLoading && homeState.view !== HomePageState.ErrorView)
            page.focusFromRetry = null
    }
    function focusSectionAfterRetry() {
        sidebar.focusSelected()
        page.focusFromRetry = page.Window.activeFocusItem
    }
    function focusRetry() {
        const handedOver = page.focusFromRetry
        page.focusFromRetry = null
        if (homeState.view !== HomePageState.ErrorView || Navigator.modal || Navigator.depth > 1)
            return
        const focused = page.Window.activeFocusItem
        if (!handedOver || focused !== handedOver) {
            for (let item = focused; item; item = item.parent) {
                if (item === sidebar)
                    return
            }
        }
        FocusNavigator.focusTile(contentArea.retryButton)
    }

    ContentArea {
        id: contentArea
        x: sidebar.width
        width: parent.width - sidebar.width
        height: parent.height
        browse: homeState
    }

    // Above the content, so that a row scrolled to the left passes under it.
    Sidebar {
        id: sidebar
        z: 1
        height: parent.height
        browse: homeState
    }
}
