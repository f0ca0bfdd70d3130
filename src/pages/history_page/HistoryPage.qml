pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// The watch history: a left panel with the count and the clear tile, and a
// grid of the watched titles, newest first.
Rectangle {
    id: page
    objectName: "historyPage"
    color: Theme.background

    property alias history: historyState
    readonly property real panelWidth: Theme.u(200)
    readonly property real padding: Theme.u(30)
    readonly property real columnGap: Theme.u(20)
    readonly property real rowGap: Theme.u(30)

    HistoryPageState {
        id: historyState
        objectName: "historyState"
    }

    // The detail screen a card opened has closed: titles watched meanwhile
    // come to the front.
    ScreenEvents.onReturnedTo: historyState.reload()

    function focusFirstCard() {
        if (grid.count === 0) {
            FocusNavigator.focusTile(backButton)
            return
        }
        grid.positionViewAtBeginning()
        grid.forceLayout()
        const slot = grid.itemAtIndex(0)
        if (slot)
            FocusNavigator.focusTile(slot.card)
    }

    Connections {
        target: historyState
        function onReloaded() { page.focusFirstCard() }
    }

    Rectangle {
        id: panel
        objectName: "historyPanel"
        FocusRegion.name: "panel"
        width: page.panelWidth
        height: page.height
        color: Theme.sidebar

        Rectangle {
            anchors.right: parent.right
            width: Math.max(1, Math.round(Theme.u(1)))
            height: parent.height
            color: Theme.white10
        }

        Column {
            x: Theme.u(20)
            y: Theme.u(30)
            width: parent.width - Theme.u(40)
            spacing: Theme.u(16)

            TVButton {
                id: backButton
                objectName: "backButton"
                kind: TVButton.Icon
                icon: "back"
                iconSize: Theme.u(28)
                focusScale: 1.1
                onActivate: Navigator.back()
            }
            Text {
                objectName: "historyHeading"
                text: "观看历史"
                color: Theme.white
                font.bold: true
                font.pixelSize: Theme.text(24)
            }
            Text {
                objectName: "historyCount"
                text: "共 " + historyState.records.count + " 条记录"
                color: Theme.grey
                font.pixelSize: Theme.text(14)
            }
        }

        TVButton {
            objectName: "clearButton"
            anchors.left: parent.left
            anchors.leftMargin: Theme.u(20)
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.u(30)
            visible: historyState.canClear
            focusScale: 1.1
            cornerRadius: Theme.u(10)
            color: Theme.white10
            icon: "delete"
            text: "清空历史"
            contentColor: Theme.grey
            textSize: Theme.text(14)
            paddingH: Theme.u(16)
            paddingV: Theme.u(10)
            onActivate: historyState.clear()
            // The tile goes with the records; the focus must not go with it.
            onVisibleChanged: if (!visible && isFocused) FocusNavigator.focusTile(backButton)
        }
    }

    Item {
        id: main
        objectName: "historyMain"
        x: page.panelWidth
        width: page.width - page.panelWidth
        height: page.height

        RingSpinner {
            objectName: "historySpinner"
            anchors.centerIn: parent
            visible: historyState.isLoading
        }

        Text {
            objectName: "historyEmpty"
            anchors.centerIn: parent
            visible: !historyState.isLoading && historyState.records.count === 0
            text: "暂无观看历史"
            color: Theme.dimText
            font.pixelSize: Theme.text(24)
        }

        GridView {
            id: grid
            objectName: "historyGrid"
            FocusRegion.name: "records"
            FocusRegion.rows: true
            readonly property real cardWidth: cellWidth - page.columnGap
            readonly property real cardHeight: Math.round(cardWidth / 0.55)
            anchors.fill: parent
            visible: !historyState.isLoading && count > 0
            clip: true
            keyNavigationEnabled: false
            boundsBehavior: Flickable.StopAtBounds
            // The margins leave room for a focused card's growth and glow.
            leftMargin: page.padding
            rightMargin: page.padding - page.columnGap
            topMargin: page.padding
            bottomMargin: page.padding
            // Five columns where the window is wide enough (16:9 and wider); a
            // narrower one takes fewer, so the cards keep their shape.
            readonly property int columns: Math.max(1, Math.min(5, Math.floor((width - leftMargin - rightMargin) / Theme.u(190))))
            cellWidth: Math.floor((width - leftMargin - rightMargin) / columns)
            cellHeight: cardHeight + page.rowGap
            // Rows beyond the edge exist, so the arrow keys find the next one.
            cacheBuffer: Math.max(0, cellHeight * 4)
            model: historyState.records
            delegate: Item {
                id: slot
                required property int index
                required property string name
                required property string pic
                required property string episodeName
                required property string timeText
                required property real progress
                property alias card: historyCard
                width: grid.cellWidth
                height: grid.cellHeight
                z: historyCard.isFocused ? 1 : 0

                HistoryCard {
                    id: historyCard
                    objectName: "historyCard_" + slot.index
                    width: grid.cardWidth
                    height: grid.cardHeight
                    name: slot.name
                    pic: slot.pic
                    episodeName: slot.episodeName
                    timeText: slot.timeText
                    progress: slot.progress
                    onActivate: historyState.openRecord(slot.index)
                }
            }
        }
    }
}
