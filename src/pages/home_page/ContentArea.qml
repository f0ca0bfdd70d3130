pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// Right of the sidebar: the About page, the error screen, the connecting
// view, or the catalogue over the featured title's poster.
Item {
    id: area
    required property HomePageState browse
    signal openTitle(string vodId)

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
        spacing: 20
        visible: area.view === HomePageState.ConnectingView
        LoadingPulse {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 50
            cycleMs: 2400
        }
        Text {
            text: "正在尝试连接服务器..."
            color: Theme.bodyText
            font.pixelSize: 16
        }
    }

    Item {
        id: layered
        objectName: "layeredView"
        anchors.fill: parent
        visible: area.view === HomePageState.LayeredView

        Rectangle {
            anchors.fill: parent
            color: "black"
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
                GradientStop { position: 0.0; color: "#FF000000" }
                GradientStop { position: 0.5; color: "#CC000000" }
                GradientStop { position: 1.0; color: "#00000000" }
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
                    onOpen: vodId => area.openTitle(vodId)
                }
                Repeater {
                    model: area.browse.selectedIndex === 0 ? area.browse.homeRows : null
                    delegate: Column {
                        id: homeRow
                        required property string heading
                        required property VideoListModel videos
                        width: content.width

                        Text {
                            x: 30
                            topPadding: 30
                            bottomPadding: 15
                            text: homeRow.heading
                            color: "white"
                            font.bold: true
                            font.pixelSize: 24
                        }
                        ListView {
                            objectName: "homeRow_" + homeRow.heading
                            width: parent.width
                            height: 220
                            orientation: ListView.Horizontal
                            keyNavigationEnabled: false
                            clip: false
                            cacheBuffer: 900
                            boundsBehavior: Flickable.StopAtBounds
                            leftMargin: 20
                            rightMargin: 20
                            model: homeRow.videos
                            delegate: Item {
                                id: slot
                                required property string vodId
                                required property bool hasId
                                required property string name
                                required property string pic
                                required property string remarks
                                required property string actors
                                width: 300
                                height: 220
                                VideoCard {
                                    x: 10
                                    width: 280
                                    height: 220
                                    vodId: slot.vodId
                                    hasId: slot.hasId
                                    name: slot.name
                                    pic: slot.pic
                                    remarks: slot.remarks
                                    actors: slot.actors
                                    onOpen: id => area.openTitle(id)
                                }
                            }
                        }
                    }
                }

                // A category: filter bar, grid and page buttons.
                Item {
                    width: 1
                    height: 40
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
                    height: grid.height + 40
                    readonly property real gridWidth: width - 60
                    readonly property int columns: area.browse.gridColumns(gridWidth)
                    readonly property real tileWidth: area.browse.gridTileWidth(gridWidth)

                    Grid {
                        id: grid
                        x: 30
                        y: 20
                        columns: gridBox.columns
                        columnSpacing: 20
                        rowSpacing: 25
                        Repeater {
                            model: area.browse.selectedIndex !== 0 ? area.browse.videos : null
                            delegate: VideoCard {
                                width: gridBox.tileWidth
                                height: gridBox.tileWidth / 0.58
                                isLarge: true
                                onOpen: id => area.openTitle(id)
                            }
                        }
                    }
                }
                PageButtons {
                    width: parent.width
                    visible: area.browse.selectedIndex !== 0
                    browse: area.browse
                }
                Item { width: 1; height: 50 }
            }
        }

        LoadingPulse {
            anchors.centerIn: parent
            size: 50
            cycleMs: 2400
            visible: area.browse.showSectionLoader
        }
        RingSpinner {
            objectName: "cornerSpinner"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 20
            visible: area.browse.showCornerSpinner
        }
    }
}
