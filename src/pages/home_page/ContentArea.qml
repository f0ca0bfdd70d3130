import QtQuick
import Orvanta

// Not "ComponentBehavior: Bound": Qt 6.4 refuses to build a view's header
// and footer from a bound component ("outside its creation context").

// Right of the sidebar: the About page, the error screen, the connecting
// view, or the catalogue over the featured title's poster.
Item {
    id: area
    required property HomePageState browse

    readonly property int view: browse.view
    // Set once the window has drawn its first frame.
    property bool firstFrameShown: false
    Connections {
        target: area.Window.window
        enabled: !area.firstFrameShown
        function onFrameSwapped() { area.firstFrameShown = true }
    }

    // The featured block, the rows, the grid and the page buttons; the
    // filter bar inside it is a region of its own.
    FocusRegion.name: "content"
    FocusRegion.rows: true

    // Built when first shown: the first frame, before any reply, draws the
    // connecting view alone.
    LazyView {
        anchors.fill: parent
        shown: area.view === HomePageState.AboutView
        sourceComponent: AboutPage {
            browse: area.browse
        }
    }

    // Left from the settings page's address field.
    signal settingsLeftRequested()
    LazyView {
        anchors.fill: parent
        shown: area.view === HomePageState.SettingsView
        sourceComponent: SettingsPage {
            browse: area.browse
            onLeftRequested: area.settingsLeftRequested()
        }
    }

    readonly property Item retryButton: errorView.item ? errorView.item.retryButton : null
    // The notice's retry tile holds the focus (it is going as the notice does).
    function noticeHasFocus() {
        for (let item = area.Window.activeFocusItem; item; item = item.parent) {
            if (item.objectName === "connectionNotice")
                return true
        }
        return false
    }

    LazyView {
        id: errorView
        anchors.fill: parent
        shown: area.view === HomePageState.ErrorView
        sourceComponent: ConnectionErrorPage {
            browse: area.browse
        }
    }

    Column {
        objectName: "connectingView"
        anchors.centerIn: parent
        spacing: Theme.u(20)
        visible: area.view === HomePageState.ConnectingView
        LoadingPulse {
            anchors.horizontalCenter: parent.horizontalCenter
            cycleMs: 2400
        }
        Text {
            text: "正在尝试连接服务器..."
            color: Theme.bodyText
            font.pixelSize: Theme.text(16)
        }
    }

    LazyView {
        anchors.fill: parent
        shown: area.view === HomePageState.LayeredView
        sourceComponent: Item {
            id: layered
            objectName: "layeredView"

            Rectangle {
                anchors.fill: parent
                color: Theme.black
            }
            CoverImage {
                id: backdrop
                objectName: "backdrop"
                anchors.fill: parent
                visible: area.browse.hasFeatured
                address: area.browse.hasFeatured ? area.browse.featured.pic : ""
                verticalAlignment: Image.AlignTop
                horizontalAlignment: Image.AlignHCenter
                opacity: 0.4
            }
            // Over the black alone it changes nothing, and it is a whole
            // window of blending in software.
            Rectangle {
                anchors.fill: parent
                visible: backdrop.status === Image.Ready
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Theme.black }
                    GradientStop { position: 0.5; color: Theme.black80 }
                    GradientStop { position: 1.0; color: Theme.clear }
                }
            }

            // Home: the featured block and at most a few dozen rows, each a list
            // that builds its cards as they scroll into view.
            Flickable {
                id: scroller
                objectName: "contentScroller"
                anchors.fill: parent
                visible: area.browse.selectedIndex === 0
                contentWidth: width
                contentHeight: Math.max(content.height, height + 1)
                clip: false
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.DragAndOvershootBounds

                Column {
                    id: content
                    width: scroller.width

                    FeaturedBlock {
                        width: parent.width
                        browse: area.browse
                        windowHeight: area.height
                    }
                    ContinueRow {
                        width: parent.width
                        browse: area.browse
                    }
                    Repeater {
                        model: area.browse.selectedIndex === 0 ? area.browse.homeRows : null
                        delegate: Column {
                            id: homeRow
                            required property string heading
                            required property VideoListModel videos
                            width: content.width
                            // A row makes its cards once it comes near the
                            // view (within a row's height), and keeps them:
                            // the rows far below cost the frame that brings
                            // the rows nothing, and the row under the
                            // focused one is always there for Down. The
                            // window's first frame, which may bring the rows
                            // kept from the last run, makes only what it shows.
                            readonly property real reach: area.firstFrameShown ? Theme.u(300) : 0
                            readonly property bool nearView: y < scroller.contentY + scroller.height + reach &&
                                                             y + height > scroller.contentY - reach
                            property bool built: false
                            // Judged once the change that brought the row near
                            // is through: while the window takes its size,
                            // every row is near the top before the column
                            // places it.
                            function buildIfNear() { if (nearView) built = true }
                            onNearViewChanged: if (nearView) Qt.callLater(buildIfNear)
                            Component.onCompleted: Qt.callLater(buildIfNear)

                            Text {
                                x: Theme.u(30)
                                topPadding: Theme.u(30)
                                bottomPadding: Theme.u(15)
                                text: homeRow.heading
                                textFormat: Text.PlainText
                                color: Theme.white
                                font.bold: true
                                font.pixelSize: Theme.text(24)
                            }
                            // Cards 280 wide with 10 at each side.
                            Item {
                                width: parent.width
                                height: Theme.u(220)
                                HoverHandler { id: rowHover }

                                ListView {
                                    id: rowList
                                    objectName: "homeRow_" + homeRow.heading
                                    anchors.fill: parent
                                    orientation: ListView.Horizontal
                                    keyNavigationEnabled: false
                                    clip: false
                                    cacheBuffer: area.firstFrameShown ? Theme.u(900) : 0
                                    boundsBehavior: Flickable.StopAtBounds
                                    leftMargin: Theme.u(30)
                                    rightMargin: Theme.u(30)
                                    spacing: Theme.u(20)
                                    model: homeRow.built ? homeRow.videos : null
                                    // A row at its start stays there when a new
                                    // window size changes its margin.
                                    property real marginBefore: 0
                                    Component.onCompleted: marginBefore = leftMargin
                                    onLeftMarginChanged: {
                                        if (contentX <= originX - marginBefore + 0.5)
                                            contentX = originX - leftMargin
                                        marginBefore = leftMargin
                                    }
                                    delegate: VideoCard {
                                        width: Theme.u(280)
                                        height: ListView.view.height
                                        onOpen: vodId => area.browse.openTitle(vodId)
                                    }
                                }
                                // The plain wheel scrolls the page; sideways or
                                // with Shift it scrolls the row. For the pointer,
                                // arrows page it, out of the way while the keys
                                // work the row.
                                RowEdges {
                                    list: rowList
                                    plainWheel: false
                                    depth: Theme.u(70)
                                    signsAllowed: rowHover.hovered && !rowList.activeFocus
                                    backName: "homeRowBack_" + homeRow.heading
                                    onName: "homeRowOn_" + homeRow.heading
                                }
                            }
                        }
                    }
                    Item { width: 1; height: Theme.u(50) }
                }
            }

            // A category: filter bar, grid and page buttons in one view, so that
            // only the cards near the viewport exist.
            GridView {
                id: grid
                objectName: "categoryGrid"
                anchors.fill: parent
                visible: area.browse.selectedIndex !== 0
                clip: false
                keyNavigationEnabled: false
                boundsBehavior: Flickable.DragAndOvershootBounds
                // The column rule counts in units, inside 30 at each side.
                readonly property real gridUnits: (width - Theme.u(60)) / Theme.unit
                readonly property int columns: area.browse.gridColumns(gridUnits)
                readonly property real tileWidth: Theme.u(area.browse.gridTileWidth(gridUnits))
                readonly property real tileHeight: tileWidth / 0.58
                // A cell is a tile and the gap after it, so the columns fill the
                // width less the 30 at each side exactly.
                cellWidth: (width - Theme.u(40)) / columns
                cellHeight: tileHeight + Theme.u(25)
                // The arrow keys move among tiles that exist: keep a row beyond
                // each edge built.
                cacheBuffer: Math.ceil(cellHeight * 1.5)
                model: area.browse.selectedIndex !== 0 ? area.browse.videos : null

                // A new page starts at its top, filters and first cards in view;
                // a page button that had the focus keeps it, for the next page.
                Connections {
                    target: area.browse
                    function onPageTurned() {
                        Qt.callLater(grid.showTop)
                    }
                }
                function showTop() {
                    grid.contentY = grid.originY
                }

                header: Column {
                    width: grid.width
                    // The filter bar grows as its options come: a view at its
                    // top would be left where it was, the filters cut off above
                    // the window. One that was at the top stays there.
                    property real seenHeight: 0
                    onHeightChanged: {
                        if (grid.contentY <= grid.originY + Math.max(0, height - seenHeight) + 1)
                            Qt.callLater(grid.showTop)
                        seenHeight = height
                    }
                    Item { width: 1; height: Theme.u(40) }
                    FilterBar {
                        width: parent.width
                        browse: area.browse
                    }
                    Item { width: 1; height: Theme.u(20) }
                }
                delegate: Item {
                    id: cell
                    required property string vodId
                    required property bool hasId
                    required property string name
                    required property string pic
                    required property string remarks
                    required property string actors
                    width: grid.cellWidth
                    height: grid.cellHeight

                    VideoCard {
                        x: Theme.u(30)
                        width: grid.tileWidth
                        height: grid.tileHeight
                        isLarge: true
                        vodId: cell.vodId
                        hasId: cell.hasId
                        name: cell.name
                        pic: cell.pic
                        remarks: cell.remarks
                        actors: cell.actors
                        onOpen: vodId => area.browse.openTitle(vodId)
                    }
                }
                footer: Column {
                    width: grid.width
                    Item {
                        width: parent.width
                        height: area.browse.emptyText.length > 0 ? Theme.u(180) : 0
                        Text {
                            objectName: "emptyGrid"
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: Theme.u(40)
                            visible: text.length > 0
                            text: area.browse.emptyText
                            color: Theme.grey
                            font.pixelSize: Theme.text(18)
                        }
                    }
                    PageButtons {
                        width: parent.width
                        browse: area.browse
                    }
                    Item { width: 1; height: Theme.u(50) }
                }
            }

            LoadingPulse {
                anchors.centerIn: parent
                cycleMs: 2400
                visible: area.browse.showSectionLoader
            }
            // The last run's content on screen and the catalogue out of
            // reach: a slim bar over the top of the content, where the
            // featured block and the filters leave room.
            Rectangle {
                id: notice
                objectName: "connectionNotice"
                visible: area.browse.connectionTrouble
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: Theme.u(52)
                color: Theme.black80
                Row {
                    x: Theme.u(30)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.u(12)
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "cloudOff"
                        size: Theme.u(24)
                        color: Theme.amber
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "网络连接困难"
                        color: Theme.white
                        font.pixelSize: Theme.text(16)
                    }
                    Item { width: Theme.u(8); height: 1 }
                    TVButton {
                        objectName: "noticeRetry"
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.primary
                        icon: "refresh"
                        text: "立即重试"
                        textSize: Theme.text(14)
                        paddingH: Theme.u(18)
                        paddingV: Theme.u(6)
                        onActivate: area.browse.initData()
                    }
                }
            }
            RingSpinner {
                objectName: "cornerSpinner"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.u(20)
                // Not in the first frame, which the rows kept from the last
                // run may fill: its ring's first load costs more than they.
                visible: (area.browse.showCornerSpinner || area.browse.resuming) && area.firstFrameShown
            }
        }
    }
}
