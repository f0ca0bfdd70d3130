pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Orvanta

// One title: poster and buttons on the left; name, facts, synopsis, play
// sources and episodes on the right. Every size follows the window.
Rectangle {
    id: page
    objectName: "detailPage"
    color: "black"

    property string videoId
    property alias detail: detailState
    signal openVideo(string videoId, int sourceIndex, int episodeIndex)
    signal closeRequested()

    readonly property real w: width
    readonly property real h: height
    // Room around scrolling tiles for their focus growth and glow.
    readonly property real focusRoom: 12
    readonly property real gap: 12

    DetailPageState {
        id: detailState
        objectName: "detailState"
        videoId: page.videoId
        onOpenVideoRequested: (videoId, sourceIndex, episodeIndex) => page.openVideo(videoId, sourceIndex, episodeIndex)
    }

    LoadingPulse {
        objectName: "detailSpinner"
        anchors.centerIn: parent
        size: 50
        visible: detailState.isLoading
    }

    Text {
        objectName: "detailFailure"
        anchors.centerIn: parent
        visible: !detailState.isLoading && !detailState.hasDetail
        text: "获取详情失败"
        color: Theme.bodyText
        font.pixelSize: Math.max(14, page.h * 0.022)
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
                GradientStop { position: 0.0; color: "#00000000" }
                GradientStop { position: 1.0; color: "#FF000000" }
            }
        }

        // Left section: poster, play and back.
        Column {
            id: leftSection
            x: (page.w * 0.25 - width) / 2
            y: page.h * 0.08
            width: page.w * 0.16
            spacing: page.h * 0.025

            Item {
                width: parent.width
                height: page.h * 0.45

                RectangularGlow {
                    anchors.fill: parent
                    glowRadius: 18
                    spread: 0.1
                    color: "#99000000"
                    cornerRadius: 12 + glowRadius
                }
                Rectangle {
                    id: posterBox
                    anchors.fill: parent
                    color: "#141414"
                    layer.enabled: true
                    layer.effect: OpacityMask {
                        maskSource: Rectangle {
                            width: posterBox.width
                            height: posterBox.height
                            radius: 12
                        }
                    }
                    CoverImage {
                        objectName: "detailPoster"
                        anchors.fill: parent
                        address: detailState.pic
                    }
                }
            }

            PillButton {
                objectName: "playButton"
                width: leftSection.width
                height: page.h * 0.065
                icon: "play"
                label: "立即播放"
                bold: true
                fill: Theme.primary
                textSize: page.h * 0.022
                onActivate: detailState.play()
            }

            PillButton {
                objectName: "backButton"
                width: leftSection.width
                height: page.h * 0.065
                icon: "back"
                label: "返回首页"
                fill: "#1AFFFFFF"
                borderColor: "#4DFFFFFF"
                textSize: page.h * 0.02
                onActivate: page.closeRequested()
            }
        }

        // Right section: facts and synopsis, then sources and episodes.
        Item {
            id: rightSection
            x: page.w * 0.25
            y: page.h * 0.08
            width: page.w * 0.71
            height: page.h - y - page.h * 0.04

            Column {
                id: info
                width: parent.width
                spacing: page.h * 0.018

                Text {
                    objectName: "detailTitle"
                    width: parent.width
                    text: detailState.title
                    textFormat: Text.PlainText
                    color: "white"
                    font.bold: true
                    font.pixelSize: page.h * 0.045
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }

                Row {
                    spacing: page.h * 0.022

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: remarksText.implicitWidth + page.h * 0.016
                        height: remarksText.implicitHeight + page.h * 0.006
                        radius: 4
                        color: "transparent"
                        border.width: 1
                        border.color: Theme.primary
                        Text {
                            id: remarksText
                            objectName: "detailRemarks"
                            anchors.centerIn: parent
                            text: detailState.remarks
                            textFormat: Text.PlainText
                            color: Theme.primary
                            font.pixelSize: page.h * 0.014
                        }
                    }
                    Text {
                        objectName: "detailYear"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        text: detailState.year
                        textFormat: Text.PlainText
                        color: Theme.bodyText
                        font.pixelSize: page.h * 0.018
                    }
                    Text {
                        objectName: "detailArea"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        text: detailState.area
                        textFormat: Text.PlainText
                        color: Theme.bodyText
                        font.pixelSize: page.h * 0.018
                    }
                    Text {
                        objectName: "detailType"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        text: detailState.typeName
                        textFormat: Text.PlainText
                        color: Theme.bodyText
                        font.pixelSize: page.h * 0.018
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "star"
                            size: page.h * 0.024
                            color: Theme.amber
                        }
                        Text {
                            objectName: "detailScore"
                            anchors.verticalCenter: parent.verticalCenter
                            text: detailState.score
                            textFormat: Text.PlainText
                            color: Theme.amber
                            font.bold: true
                            font.pixelSize: page.h * 0.02
                        }
                    }
                }

                DetailRow {
                    objectName: "detailDirector"
                    width: parent.width
                    label: "导演："
                    value: detailState.director
                    textSize: page.h * 0.018
                }
                DetailRow {
                    objectName: "detailActors"
                    width: parent.width
                    label: "主演："
                    value: detailState.actors
                    textSize: page.h * 0.018
                }

                Text {
                    text: "剧情介绍："
                    color: "white"
                    font.bold: true
                    font.pixelSize: page.h * 0.022
                }
                Text {
                    objectName: "detailSynopsis"
                    width: parent.width
                    text: detailState.synopsis
                    textFormat: Text.PlainText
                    color: Theme.bodyText
                    font.pixelSize: page.h * 0.016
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
                anchors.topMargin: page.h * 0.03
                anchors.bottom: parent.bottom
                width: parent.width

                Text {
                    id: episodeHeading
                    objectName: "episodeHeading"
                    text: "选集列表："
                    color: "white"
                    font.bold: true
                    font.pixelSize: page.h * 0.022
                }

                ListView {
                    id: sourceStrip
                    objectName: "sourceStrip"
                    visible: detailState.showSourceStrip
                    x: -page.focusRoom
                    anchors.top: episodeHeading.bottom
                    anchors.topMargin: page.h * 0.015 - page.focusRoom
                    width: parent.width + 2 * page.focusRoom
                    height: visible ? page.h * 0.045 + 2 * page.focusRoom : 0
                    orientation: ListView.Horizontal
                    keyNavigationEnabled: false
                    clip: true
                    spacing: page.gap
                    leftMargin: page.focusRoom
                    rightMargin: page.focusRoom
                    cacheBuffer: 600
                    boundsBehavior: Flickable.StopAtBounds
                    model: detailState.sources
                    delegate: Item {
                        id: tabSlot
                        required property int index
                        required property string label
                        required property bool selected
                        width: tab.width
                        height: sourceStrip.height
                        z: tab.isFocused ? 1 : 0
                        SourceTab {
                            id: tab
                            objectName: "sourceTab_" + tabSlot.index
                            y: page.focusRoom
                            height: page.h * 0.045
                            label: tabSlot.label
                            selected: tabSlot.selected
                            textSize: page.h * 0.016
                            onActivate: detailState.selectSource(tabSlot.index)
                        }
                    }
                }

                TextMetrics {
                    id: widestLabel
                    font.pixelSize: page.h * 0.016
                    text: detailState.widestEpisodeName
                }

                GridView {
                    id: episodeGrid
                    objectName: "episodeGrid"
                    readonly property real tileHeight: Math.round(page.h * 0.05)
                    // Every tile takes the widest label's width, so the grid is
                    // built lazily and stays quick with thousands of episodes.
                    readonly property real tileWidth: Math.ceil(Math.min(episodeSection.width,
                        Math.max(page.h * 0.1, widestLabel.advanceWidth + page.h * 0.016 * 2.4)))
                    x: -page.focusRoom
                    anchors.top: sourceStrip.visible ? sourceStrip.bottom : episodeHeading.bottom
                    anchors.topMargin: sourceStrip.visible ? page.h * 0.01 - page.focusRoom : page.h * 0.015 - page.focusRoom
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
                        EpisodeTile {
                            id: episodeTile
                            objectName: "episode_" + episodeSlot.index
                            width: episodeGrid.tileWidth
                            height: episodeGrid.tileHeight
                            label: episodeSlot.name
                            textSize: page.h * 0.016
                            onActivate: detailState.openEpisode(episodeSlot.index)
                        }
                    }
                }
            }
        }
    }
}
