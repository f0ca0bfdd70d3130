pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// Right of the sidebar: the About page, the error screen, the connecting
// view, or the catalogue over the featured title's poster.
Item {
    id: area
    required property HomePageState browse

    readonly property int view: browse.view

    AboutPage {
        anchors.fill: parent
        browse: area.browse
        visible: area.view === HomePageState.AboutView
    }

    ConnectionErrorPage {
        anchors.fill: parent
        browse: area.browse
        visible: area.view === HomePageState.ErrorView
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

    Item {
        id: layered
        objectName: "layeredView"
        anchors.fill: parent
        visible: area.view === HomePageState.LayeredView

        Rectangle {
            anchors.fill: parent
            color: Theme.black
        }
        CoverImage {
            objectName: "backdrop"
            anchors.fill: parent
            visible: area.browse.hasFeatured
            address: area.browse.hasFeatured ? area.browse.featured.pic : ""
            verticalAlignment: Image.AlignTop
            horizontalAlignment: Image.AlignHCenter
            opacity: 0.4
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.black }
                GradientStop { position: 0.5; color: Theme.black80 }
                GradientStop { position: 1.0; color: Theme.clear }
            }
        }

        Flickable {
            id: scroller
            objectName: "contentScroller"
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(content.height, height + 1)
            clip: false
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragAndOvershootBounds

            Column {
                id: content
                width: scroller.width

                // Home: featured block and rows.
                FeaturedBlock {
                    width: parent.width
                    visible: area.browse.selectedIndex === 0
                    browse: area.browse
                    windowHeight: area.height
                }
                Repeater {
                    model: area.browse.selectedIndex === 0 ? area.browse.homeRows : null
                    delegate: Column {
                        id: homeRow
                        required property string heading
                        required property VideoListModel videos
                        width: content.width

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
                        ListView {
                            objectName: "homeRow_" + homeRow.heading
                            width: parent.width
                            height: Theme.u(220)
                            orientation: ListView.Horizontal
                            keyNavigationEnabled: false
                            clip: false
                            cacheBuffer: Theme.u(900)
                            boundsBehavior: Flickable.StopAtBounds
                            leftMargin: Theme.u(30)
                            rightMargin: Theme.u(30)
                            spacing: Theme.u(20)
                            model: homeRow.videos
                            delegate: VideoCard {
                                width: Theme.u(280)
                                height: ListView.view.height
                                onOpen: vodId => Navigator.openDetail(vodId)
                            }
                        }
                    }
                }

                // A category: filter bar, grid and page buttons.
                Item {
                    width: 1
                    height: Theme.u(40)
                    visible: area.browse.selectedIndex !== 0
                }
                FilterBar {
                    width: parent.width
                    visible: area.browse.selectedIndex !== 0
                    browse: area.browse
                }
                Item {
                    id: gridBox
                    objectName: "categoryGrid"
                    visible: area.browse.selectedIndex !== 0
                    width: parent.width
                    height: Math.max(grid.height, area.browse.emptyText.length > 0 ? Theme.u(160) : 0) + Theme.u(40)
                    // The column rule counts in units.
                    readonly property real gridUnits: (width - Theme.u(60)) / Theme.unit
                    readonly property int columns: area.browse.gridColumns(gridUnits)
                    readonly property real tileWidth: Theme.u(area.browse.gridTileWidth(gridUnits))

                    Text {
                        objectName: "emptyGrid"
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: Theme.u(60)
                        visible: text.length > 0
                        text: area.browse.emptyText
                        color: Theme.grey
                        font.pixelSize: Theme.text(18)
                    }
                    Grid {
                        id: grid
                        x: Theme.u(30)
                        y: Theme.u(20)
                        columns: gridBox.columns
                        columnSpacing: Theme.u(20)
                        rowSpacing: Theme.u(25)
                        Repeater {
                            model: area.browse.selectedIndex !== 0 ? area.browse.videos : null
                            delegate: VideoCard {
                                width: gridBox.tileWidth
                                height: gridBox.tileWidth / 0.58
                                isLarge: true
                                onOpen: vodId => Navigator.openDetail(vodId)
                            }
                        }
                    }
                }
                PageButtons {
                    width: parent.width
                    visible: area.browse.selectedIndex !== 0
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
        RingSpinner {
            objectName: "cornerSpinner"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: Theme.u(20)
            visible: area.browse.showCornerSpinner
        }
    }
}
