pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// Keyword search: the field and the history on the left, the results of the
// newest search on the right. The field is the one place that is not a tile,
// so the arrow keys that leave it, and the ones that come back to it, are
// handled here; every other move is the focus navigator's.
Rectangle {
    id: page
    objectName: "searchPage"
    color: Theme.background

    property alias search: searchState
    readonly property real panelWidth: Theme.u(350)
    readonly property real pad: Theme.u(30)
    // Three columns where the window is wide enough (16:9 and wider); a
    // narrower one takes fewer, so the cards keep their shape.
    readonly property int columns: Math.max(1, Math.min(3, Math.floor(
        (width - panelWidth - 2 * pad + spacing) / (Theme.u(250) + spacing))))
    readonly property real spacing: Theme.u(25)
    readonly property bool hasHistory: searchState.history.count > 0

    SearchPageState {
        id: searchState
        objectName: "searchState"
    }

    function focusField() {
        input.forceActiveFocus(Qt.OtherFocusReason)
    }
    // The first history entry or the first card, when there is one to show.
    function focusFirst(inHistory) {
        const tile = inHistory ? historyList.itemAtIndex(0) : resultCards.itemAt(0)
        return tile !== null && tile.visible && FocusNavigator.focusTile(tile)
    }

    // Typing works at once; a dialog that holds the keys keeps them.
    Connections {
        id: firstFrame
        target: page.Window.window
        function onFrameSwapped() {
            firstFrame.enabled = false
            if (!Navigator.modal)
                page.focusField()
        }
    }

    Connections {
        target: searchState
        function onSearchTextChanged() {
            if (input.text !== searchState.searchText)
                input.text = searchState.searchText
        }
    }

    // ---- Left panel.
    Rectangle {
        id: panel
        objectName: "searchPanel"
        FocusRegion.name: "panel"
        width: page.panelWidth
        height: page.height
        color: Theme.sidebar

        Row {
            id: header
            x: page.pad
            y: page.pad
            spacing: Theme.u(12)
            TVButton {
                id: backButton
                objectName: "backButton"
                kind: TVButton.Icon
                icon: "back"
                iconSize: Theme.u(28)
                onActivate: Navigator.back()
                Keys.onDownPressed: page.focusField()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "搜索视频"
                color: Theme.white
                font.bold: true
                font.pixelSize: Theme.text(24)
            }
        }

        Rectangle {
            id: fieldBox
            objectName: "searchFieldBox"
            x: page.pad
            y: header.y + header.height + Theme.u(24)
            width: page.panelWidth - 2 * page.pad
            height: Theme.u(52)
            radius: Theme.u(Theme.radius)
            color: Theme.white8
            border.width: Theme.u(2)
            border.color: input.activeFocus ? Theme.primary : Theme.white20

            MaterialIcon {
                id: fieldIcon
                x: Theme.u(14)
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: Theme.u(24)
                color: input.activeFocus ? Theme.white : Theme.grey
            }
            TextInput {
                id: input
                objectName: "searchField"
                anchors.left: fieldIcon.right
                anchors.leftMargin: Theme.u(10)
                anchors.right: parent.right
                anchors.rightMargin: Theme.u(14)
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                color: Theme.white
                selectionColor: Theme.primary50
                selectedTextColor: Theme.white
                font.pixelSize: Theme.text(17)
                selectByMouse: true
                // The state keeps the text; a text set from it is not an edit.
                onTextChanged: if (text !== searchState.searchText) searchState.edit(text)
                onAccepted: searchState.submit(text)

                // Keys the caret did not use: leave the field.
                Keys.priority: Keys.AfterItem
                Keys.onPressed: event => {
                    switch (event.key) {
                    // With nothing below or beside the field the key stays
                    // here: what is typed next must still reach the field.
                    case Qt.Key_Down:
                        page.focusFirst(page.hasHistory)
                        event.accepted = true
                        break
                    case Qt.Key_Up:
                        event.accepted = FocusNavigator.focusTile(backButton)
                        break
                    case Qt.Key_Right:
                        page.focusFirst(false)
                        event.accepted = true
                        break
                    case Qt.Key_Left:
                    case Qt.Key_Return:
                    case Qt.Key_Enter:
                        event.accepted = true
                        break
                    default:
                        event.accepted = false
                    }
                }

                Text {
                    objectName: "searchHint"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    visible: input.text.length === 0 && input.preeditText.length === 0
                    text: "输入片名、导演、主演..."
                    color: Theme.dimText
                    elide: Text.ElideRight
                    font.pixelSize: input.font.pixelSize
                }
            }
        }

        Item {
            id: historySection
            objectName: "historySection"
            y: fieldBox.y + fieldBox.height + Theme.u(28)
            width: page.panelWidth
            height: page.height - y
            visible: page.hasHistory

            Text {
                x: page.pad
                anchors.verticalCenter: clearButton.verticalCenter
                text: "搜索历史"
                color: Theme.bodyText
                font.bold: true
                font.pixelSize: Theme.text(16)
            }
            TVButton {
                id: clearButton
                objectName: "clearHistory"
                anchors.right: parent.right
                anchors.rightMargin: page.pad - Theme.u(10)
                kind: TVButton.Icon
                text: "清除"
                textSize: Theme.text(14)
                contentColor: Theme.grey
                paddingH: Theme.u(10)
                paddingV: Theme.u(6)
                onActivate: {
                    searchState.clearHistory()
                    page.focusField()
                }
                Keys.onUpPressed: page.focusField()
            }

            // As wide as the panel, so a focused entry's growth and glow fit
            // inside the clipping.
            ListView {
                id: historyList
                objectName: "historyList"
                y: clearButton.y + clearButton.height + Theme.u(6)
                width: page.panelWidth
                height: parent.height - y
                clip: true
                keyNavigationEnabled: false
                boundsBehavior: Flickable.StopAtBounds
                topMargin: Theme.u(10)
                bottomMargin: Theme.u(20)
                spacing: Theme.u(8)
                cacheBuffer: Theme.u(400)
                model: searchState.history
                delegate: TVFocusable {
                    id: entry
                    required property int index
                    required property string query
                    objectName: "historyEntry_" + index
                    x: page.pad
                    width: page.panelWidth - 2 * page.pad
                    height: Theme.u(46)
                    focusScale: 1.05
                    onActivate: searchState.useHistoryEntry(entry.index)
                    Keys.onUpPressed: event => {
                        if (entry.index === 0)
                            page.focusField()
                        else
                            event.accepted = false
                    }

                    Rectangle {
                        width: entry.width
                        height: entry.height
                        radius: entry.cornerRadius
                        color: entry.isFocused ? Theme.white20 : Theme.white5
                        MaterialIcon {
                            id: historyIcon
                            x: Theme.u(14)
                            anchors.verticalCenter: parent.verticalCenter
                            name: "history"
                            size: Theme.u(22)
                            color: Theme.grey
                        }
                        Text {
                            objectName: "historyQuery"
                            anchors.left: historyIcon.right
                            anchors.leftMargin: Theme.u(12)
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.u(14)
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.query
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.white
                            font.pixelSize: Theme.text(16)
                        }
                    }
                }
            }
        }
    }

    // ---- Results.
    Item {
        id: resultsArea
        objectName: "resultsArea"
        x: page.panelWidth
        width: page.width - page.panelWidth
        height: page.height

        readonly property real cardWidth: (width - 2 * page.pad - (page.columns - 1) * page.spacing) / page.columns
        readonly property real cardHeight: cardWidth / 1.6

        Flickable {
            id: resultsGrid
            objectName: "resultsGrid"
            FocusRegion.name: "results"
            FocusRegion.rows: true
            anchors.fill: parent
            visible: !searchState.isLoading && searchState.results.count > 0
            clip: true
            contentWidth: width
            contentHeight: grid.height + 2 * page.pad
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds

            Grid {
                id: grid
                x: page.pad
                y: page.pad
                columns: page.columns
                columnSpacing: page.spacing
                rowSpacing: page.spacing
                Repeater {
                    id: resultCards
                    model: searchState.results
                    delegate: VideoCard {
                        id: card
                        required property int index
                        objectName: "resultCard_" + index
                        width: resultsArea.cardWidth
                        height: resultsArea.cardHeight
                        showActors: false
                        remarksColor: Theme.white
                        onOpen: vodId => searchState.openResult(vodId)
                        // Up from the first row, and Left from the first
                        // column when no history lies there, go to the field.
                        Keys.onPressed: event => {
                            const firstRow = card.index < page.columns
                            const firstColumn = card.index % page.columns === 0
                            event.accepted = (event.key === Qt.Key_Up && firstRow) ||
                                             (event.key === Qt.Key_Left && firstColumn && !page.hasHistory)
                            if (event.accepted)
                                page.focusField()
                        }
                    }
                }
            }
        }

        RingSpinner {
            objectName: "searchSpinner"
            anchors.centerIn: parent
            size: Theme.u(48)
            stroke: Theme.u(4)
            visible: searchState.isLoading
        }

        Column {
            objectName: "searchEmpty"
            anchors.centerIn: parent
            spacing: Theme.u(16)
            visible: searchState.emptyText.length > 0
            MaterialIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "search"
                size: Theme.u(96)
                color: Theme.faintText
            }
            Text {
                objectName: "searchEmptyText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: searchState.emptyText
                color: Theme.grey
                font.pixelSize: Theme.text(18)
            }
        }
    }
}
