pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// One title: poster and buttons on the left; name, facts, synopsis, play
// sources and episodes on the right. Widths are fractions of the window's
// width; heights and texts are in units, so everything follows the window.
Rectangle {
    id: page
    objectName: "detailPage"
    color: Theme.background

    property string videoId
    property alias detail: detailState

    readonly property real w: width
    // Room around scrolling tiles for their focus growth and glow.
    readonly property real focusRoom: Theme.u(20)
    readonly property real gap: Theme.u(Theme.gap)
    readonly property real titleSize: Theme.text(32.4)
    readonly property real headingSize: Theme.text(15.8)
    readonly property real factSize: Theme.text(13)
    readonly property real bodySize: Theme.text(11.5)

    DetailPageState {
        id: detailState
        objectName: "detailState"
        videoId: page.videoId
    }
    ScreenEvents.onReturnedTo: detailState.preparePlayer()

    LoadingPulse {
        objectName: "detailSpinner"
        anchors.centerIn: parent
        visible: detailState.isLoading
    }

    Text {
        objectName: "detailFailure"
        anchors.centerIn: parent
        visible: !detailState.isLoading && !detailState.hasDetail
        text: "获取详情失败"
        color: Theme.bodyText
        font.pixelSize: page.headingSize
    }

    Item {
        id: loaded
        objectName: "detailView"
        anchors.fill: parent
        visible: !detailState.isLoading && detailState.hasDetail

        CoverImage {
            objectName: "detailBackdrop"
            anchors.fill: parent
            address: detailState.pic
            verticalAlignment: Image.AlignTop
            opacity: 0.2
        }

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.clear }
                GradientStop { position: 1.0; color: Theme.black }
            }
        }

        // Left section: poster, play and back.
        Column {
            id: leftSection
            objectName: "detailLeft"
            x: (page.w * 0.25 - width) / 2
            y: Theme.u(57.6)
            width: page.w * 0.16
            spacing: Theme.u(18)
            FocusRegion.name: "actions"

            Poster {
                objectName: "detailPoster"
                width: parent.width
                // Its 16:9 shape in a narrower window too, not a tall strip.
                height: Math.min(Theme.u(324), width * 324 / 204.8)
                radius: Theme.u(12)
                ground: Theme.posterGround
                shadowColor: Theme.black60
                source: detailState.pic
            }

            TVButton {
                objectName: "playButton"
                width: leftSection.width
                height: Theme.u(46.8)
                cornerRadius: Theme.u(25)
                color: Theme.primary
                icon: "play"
                text: "立即播放"
                textSize: Theme.text(15.8)
                bold: true
                paddingH: Theme.u(8)
                onActivate: detailState.play()
            }

            TVButton {
                objectName: "backButton"
                width: leftSection.width
                height: Theme.u(46.8)
                cornerRadius: Theme.u(25)
                color: Theme.white10
                borderColor: Theme.white30
                icon: "back"
                text: "返回首页"
                textSize: Theme.text(14.4)
                paddingH: Theme.u(8)
                onActivate: Navigator.back()
            }
        }

        // Right section: facts and synopsis, then sources and episodes.
        Item {
            id: rightSection
            objectName: "detailRight"
            x: page.w * 0.25
            y: Theme.u(57.6)
            width: page.w * 0.71
            height: page.height - y - Theme.u(28.8)

            Column {
                id: info
                width: parent.width
                spacing: Theme.u(13)

                Text {
                    objectName: "detailTitle"
                    width: parent.width
                    text: detailState.title
                    textFormat: Text.PlainText
                    color: Theme.white
                    font.bold: true
                    font.pixelSize: page.titleSize
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }

                Row {
                    spacing: Theme.u(15.8)

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: remarksText.implicitWidth + Theme.u(11.5)
                        height: remarksText.implicitHeight + Theme.u(4.3)
                        radius: Theme.u(4)
                        color: Theme.clear
                        border.width: Math.max(1, Theme.u(1))
                        border.color: Theme.primary
                        Text {
                            id: remarksText
                            objectName: "detailRemarks"
                            anchors.centerIn: parent
                            text: detailState.remarks
                            textFormat: Text.PlainText
                            color: Theme.primary
                            font.pixelSize: Theme.text(10)
                        }
                    }
                    Repeater {
                        model: [
                            { name: "detailYear", value: detailState.year },
                            { name: "detailArea", value: detailState.area },
                            { name: "detailType", value: detailState.typeName }
                        ]
                        Text {
                            required property var modelData
                            objectName: modelData.name
                            anchors.verticalCenter: parent.verticalCenter
                            visible: text.length > 0
                            text: modelData.value
                            textFormat: Text.PlainText
                            color: Theme.bodyText
                            font.pixelSize: page.factSize
                        }
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.u(4)
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "star"
                            size: Theme.u(17.3)
                            color: Theme.amber
                        }
                        Text {
                            objectName: "detailScore"
                            anchors.verticalCenter: parent.verticalCenter
                            text: detailState.score
                            textFormat: Text.PlainText
                            color: Theme.amber
                            font.bold: true
                            font.pixelSize: Theme.text(14.4)
                        }
                    }
                }

                DetailRow {
                    objectName: "detailDirector"
                    width: parent.width
                    label: "导演："
                    value: detailState.director
                    textSize: page.factSize
                }
                DetailRow {
                    objectName: "detailActors"
                    width: parent.width
                    label: "主演："
                    value: detailState.actors
                    textSize: page.factSize
                }

                Text {
                    text: "剧情介绍："
                    color: Theme.white
                    font.bold: true
                    font.pixelSize: page.headingSize
                }
                Text {
                    objectName: "detailSynopsis"
                    width: parent.width
                    text: detailState.synopsis
                    textFormat: Text.PlainText
                    color: Theme.bodyText
                    font.pixelSize: page.bodySize
                    lineHeight: 1.4
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
            }

            Item {
                id: episodeSection
                objectName: "episodeSection"
                visible: detailState.hasSources
                anchors.top: info.bottom
                anchors.topMargin: Theme.u(21.6)
                anchors.bottom: parent.bottom
                width: parent.width

                Text {
                    id: episodeHeading
                    objectName: "episodeHeading"
                    text: "选集列表："
                    color: Theme.white
                    font.bold: true
                    font.pixelSize: page.headingSize
                }

                ListView {
                    id: sourceStrip
                    objectName: "sourceStrip"
                    readonly property real tabHeight: Theme.u(32.4)
                    visible: detailState.showSourceStrip
                    FocusRegion.name: "sources"
                    FocusRegion.rows: true
                    x: -page.focusRoom
                    anchors.top: episodeHeading.bottom
                    anchors.topMargin: Theme.u(10.8) - page.focusRoom
                    width: parent.width + 2 * page.focusRoom
                    height: visible ? tabHeight + 2 * page.focusRoom : 0
                    orientation: ListView.Horizontal
                    keyNavigationEnabled: false
                    clip: true
                    // The focused tab is kept clear of the fades.
                    readonly property real edgeRoom: Theme.u(36) + page.focusRoom
                    spacing: page.gap
                    leftMargin: page.focusRoom
                    rightMargin: page.focusRoom
                    cacheBuffer: Theme.u(600)
                    boundsBehavior: Flickable.StopAtBounds
                    model: detailState.sources
                    delegate: Item {
                        id: tabSlot
                        required property int index
                        required property string label
                        required property bool current
                        width: tab.width
                        height: sourceStrip.height
                        z: tab.isFocused ? 1 : 0
                        ChipButton {
                            id: tab
                            objectName: "sourceTab_" + tabSlot.index
                            y: page.focusRoom
                            height: sourceStrip.tabHeight
                            cornerRadius: Theme.u(20)
                            text: tabSlot.label
                            selected: tabSlot.current
                            bold: tabSlot.current
                            textSize: page.bodySize
                            paddingH: page.bodySize * 1.2
                            onActivate: detailState.selectSource(tabSlot.index)
                        }
                    }
                }

                // Sources that do not fit scroll by keys, the wheel or the
                // edge arrows, and fade out at a cut edge.
                RowEdges {
                    list: sourceStrip
                    visible: sourceStrip.visible
                    ground: Theme.background
                    onName: "sourceStripOn"
                }

                TextMetrics {
                    id: widestLabel
                    font.pixelSize: page.bodySize
                    text: detailState.widestEpisodeName
                }

                GridView {
                    id: episodeGrid
                    objectName: "episodeGrid"
                    FocusRegion.name: "episodes"
                    FocusRegion.rows: true
                    readonly property real tileHeight: Math.round(Theme.u(36))
                    // Every tile takes the widest label's width, so the grid is
                    // built lazily and stays quick with thousands of episodes.
                    readonly property real tileWidth: Math.ceil(Math.min(episodeSection.width,
                        Math.max(Theme.u(72), widestLabel.advanceWidth + page.bodySize * 2.4)))
                    x: -page.focusRoom
                    anchors.top: sourceStrip.visible ? sourceStrip.bottom : episodeHeading.bottom
                    // The strip's room below its tabs counts towards the gap.
                    anchors.topMargin: sourceStrip.visible ? page.gap + Theme.u(7.2) - 2 * page.focusRoom
                                                           : Theme.u(10.8) - page.focusRoom
                    anchors.bottom: parent.bottom
                    width: parent.width + 2 * page.focusRoom
                    clip: true
                    keyNavigationEnabled: false
                    boundsBehavior: Flickable.StopAtBounds
                    leftMargin: page.focusRoom
                    rightMargin: page.focusRoom - page.gap
                    topMargin: page.focusRoom
                    bottomMargin: page.focusRoom
                    cellWidth: tileWidth + page.gap
                    cellHeight: tileHeight + page.gap
                    cacheBuffer: Math.max(0, cellHeight * 4)
                    model: detailState.episodes
                    delegate: Item {
                        id: episodeSlot
                        required property int index
                        required property string name
                        width: episodeGrid.cellWidth
                        height: episodeGrid.cellHeight
                        z: episodeTile.isFocused ? 1 : 0
                        TVButton {
                            id: episodeTile
                            objectName: "episode_" + episodeSlot.index
                            width: episodeGrid.tileWidth
                            height: episodeGrid.tileHeight
                            color: Theme.white8
                            borderColor: Theme.white20
                            text: episodeSlot.name
                            textSize: page.bodySize
                            paddingH: page.bodySize * 0.6
                            onActivate: detailState.openEpisode(episodeSlot.index)
                        }
                    }
                }
            }
        }
    }
}
