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
        onSearchRequested: Navigator.openSearch()
        onHistoryRequested: Navigator.openHistory()
        onStartupFinished: UpdateUtil.checkUpdate(page)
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
