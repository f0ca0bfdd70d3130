import QtQuick
import Orvanta

// The row 继续观看 under the featured block: the newest titles of the watch
// history. Shown only while the history holds records.
Column {
    id: row
    required property HomePageState browse

    objectName: "continueRow"
    visible: browse.continueWatching.count > 0

    // The history is read again when the browse screen is on top once more.
    // The card that had the focus (the one that opened the player) keeps it
    // where its title now stands, in view, even when the view had to make
    // that card again.
    property string refocusId: ""
    property int refocusIndex: -1
    Connections {
        target: row.browse
        function onContinueWatchingAboutToRefresh() {
            row.refocusId = ""
            for (let item = row.Window.activeFocusItem; item; item = item.parent) {
                if (item.parent === rowList.contentItem && item.vodId !== undefined) {
                    row.refocusId = item.vodId
                    row.refocusIndex = item.index
                    return
                }
            }
        }
        function onContinueWatchingRefreshed() {
            if (row.refocusId.length > 0)
                Qt.callLater(row.restoreFocus)
        }
    }
    function restoreFocus() {
        const id = row.refocusId
        row.refocusId = ""
        if (id.length === 0 || rowList.count === 0)
            return
        let at = row.browse.continueWatching.indexOf(id)
        if (at < 0)
            at = Math.min(row.refocusIndex, rowList.count - 1)
        rowList.positionViewAtIndex(at, ListView.Contain)
        rowList.forceLayout()
        const card = rowList.itemAtIndex(at)
        if (card)
            FocusNavigator.focusTile(card, false)
    }

    Text {
        x: Theme.u(30)
        topPadding: Theme.u(30)
        bottomPadding: Theme.u(15)
        text: "继续观看"
        color: Theme.white
        font.bold: true
        font.pixelSize: Theme.text(24)
    }
    Item {
        width: parent.width
        height: Theme.u(220)
        HoverHandler { id: rowHover }

        ListView {
            id: rowList
            objectName: "continueList"
            anchors.fill: parent
            orientation: ListView.Horizontal
            keyNavigationEnabled: false
            clip: false
            cacheBuffer: Theme.u(900)
            boundsBehavior: Flickable.StopAtBounds
            leftMargin: Theme.u(30)
            rightMargin: Theme.u(30)
            spacing: Theme.u(20)
            model: row.browse.continueWatching
            // Rows move as titles are watched; no sliding about.
            displaced: null
            delegate: ContinueCard {
                objectName: "continueCard_" + vodId
                width: Theme.u(280)
                height: ListView.view.height
                onResume: index => row.browse.resumeWatching(index)
            }
        }
        RowEdges {
            list: rowList
            plainWheel: false
            depth: Theme.u(70)
            signsAllowed: rowHover.hovered && !rowList.activeFocus
            backName: "continueRowBack"
            onName: "continueRowOn"
        }
    }
}
