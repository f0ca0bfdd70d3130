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
            else if (!homeState.connectionTrouble && contentArea.noticeHasFocus())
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

    // The last run's content gives way to the fresh one in place: a focused
    // sidebar entry or card finds its entry or title again, or else the one
    // at its place.
    Connections {
        target: homeState
        function onContentAboutToRefresh() { page.rememberFocus() }
        function onContentRefreshed() { Qt.callLater(page.restoreFocus) }
    }
    property var refocus: null
    function homeRowLists(root, found) {
        if (root.objectName.startsWith("homeRow_")) {
            found.push(root)
            return found
        }
        for (let i = 0; i < root.children.length; ++i)
            page.homeRowLists(root.children[i], found)
        return found
    }
    function rememberFocus() {
        page.refocus = null
        for (let item = page.Window.activeFocusItem; item && item.parent; item = item.parent) {
            const view = item.parent.parent
            if (!view)
                continue
            const index = view.indexAt ? view.indexAt(item.x + 1, item.y + 1) : -1
            if (view.objectName === "sidebarEntries") {
                page.refocus = {sidebar: true, typeId: homeState.menu.typeIdAt(index), index: index}
                return
            }
            if (view.objectName.startsWith("homeRow_")) {
                page.refocus = {row: view.objectName, rowIndex: page.homeRowLists(contentArea, []).indexOf(view),
                                vodId: item.vodId, index: index}
                return
            }
        }
    }
    function restoreFocus() {
        const wanted = page.refocus
        page.refocus = null
        if (!wanted || Navigator.depth > 1 || Navigator.modal)
            return
        if (wanted.sidebar) {
            let at = homeState.menu.indexOfType(wanted.typeId)
            if (at < 0)
                at = Math.min(wanted.index, homeState.menu.count - 1)
            sidebar.focusEntry(at)
            return
        }
        const lists = page.homeRowLists(contentArea, [])
        let view = lists.find(list => list.objectName === wanted.row)
        if (!view && lists.length > 0)
            view = lists[Math.max(0, Math.min(wanted.rowIndex, lists.length - 1))]
        if (!view || view.count === 0)
            return
        let at = view.model.indexOf(wanted.vodId)
        if (at < 0)
            at = Math.max(0, Math.min(wanted.index, view.count - 1))
        view.positionViewAtIndex(at, ListView.Contain)
        view.forceLayout()
        const card = view.itemAtIndex(at)
        if (card)
            FocusNavigator.focusTile(card, false)
    }

    ContentArea {
        id: contentArea
        x: sidebar.width
        width: parent.width - sidebar.width
        height: parent.height
        browse: homeState
        onSettingsLeftRequested: sidebar.focusSelected()
    }

    // Above the content, so that a row scrolled to the left passes under it.
    Sidebar {
        id: sidebar
        z: 1
        height: parent.height
        browse: homeState
    }
}
