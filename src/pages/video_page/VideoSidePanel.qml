pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// Logo, back tile, the title, the source chips and the episode list.
Rectangle {
    id: panel
    objectName: "videoSidePanel"
    required property VideoPageState player
    signal backRequested()

    color: "#0D0D0D"

    Column {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 12
        spacing: 0

        Item { width: 1; height: 20 }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 100
            height: logo.status === Image.Error ? fallback.implicitHeight : logo.height
            Image {
                id: logo
                width: 100
                source: "qrc:/assets/images/logo.png"
                fillMode: Image.PreserveAspectFit
                visible: status !== Image.Error
            }
            Text {
                id: fallback
                anchors.horizontalCenter: parent.horizontalCenter
                visible: logo.status === Image.Error
                text: "Orvanta"
                color: Theme.primary
                font.bold: true
                font.pixelSize: 18
            }
        }
        Item { width: 1; height: 4 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "v2.0 - Debug Mode"
            color: "#4CAF50"
            font.bold: true
            font.pixelSize: 10
        }
        Item { width: 1; height: 20 }

        TVFocusable {
            objectName: "playerBackTile"
            width: 44
            height: 44
            focusScale: 1.1
            onActivate: panel.backRequested()
            MaterialIcon {
                anchors.centerIn: parent
                name: "back"
                size: 20
                color: "white"
            }
        }

        Item { width: 1; height: 8; visible: panel.player.hasDetail }
        Text {
            objectName: "playerTitle"
            width: parent.width
            visible: panel.player.hasDetail
            text: panel.player.title
            textFormat: Text.PlainText
            color: "white"
            font.bold: true
            font.pixelSize: 18
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { width: 1; height: 5; visible: panel.player.hasDetail }
        Text {
            objectName: "playerSubtitle"
            width: parent.width
            visible: panel.player.hasDetail
            text: panel.player.subtitle
            textFormat: Text.PlainText
            color: Theme.grey
            font.pixelSize: 12
            elide: Text.ElideRight
        }
        Item { width: 1; height: 16 }
        Text {
            text: "播放源"
            color: Theme.bodyText
            font.pixelSize: 14
        }
        Item { width: 1; height: 6 }

        ListView {
            id: chips
            objectName: "playerSourceChips"
            width: parent.width
            height: 40
            orientation: ListView.Horizontal
            clip: true
            model: panel.player.sources
            cacheBuffer: 400
            delegate: Item {
                id: chipCell
                required property int index
                required property string label
                required property bool current
                width: chip.width + 10
                height: 40
                TVFocusable {
                    id: chip
                    objectName: "sourceChip" + chipCell.index
                    x: 5
                    anchors.verticalCenter: parent.verticalCenter
                    width: chipText.implicitWidth + 24
                    height: 30
                    focusScale: 1.05
                    onActivate: panel.player.switchSource(chipCell.index)
                    Rectangle {
                        width: chip.width
                        height: chip.height
                        radius: height / 2
                        color: chipCell.current ? Theme.primary : "#1AFFFFFF"
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: chipCell.label
                            color: chipCell.current ? "white" : Theme.bodyText
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }

        Item { width: 1; height: 20 }
        Text {
            text: "选集"
            color: "white"
            font.bold: true
            font.pixelSize: 16
        }
        Item { width: 1; height: 8 }
    }

    ListView {
        id: episodeList
        objectName: "playerEpisodeList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.bottomMargin: 12
        clip: true
        model: panel.player.episodes
        cacheBuffer: 600
        reuseItems: true
        delegate: Item {
            id: row
            required property int index
            required property string name
            required property bool current
            width: episodeList.width
            height: tile.height + 4
            TVFocusable {
                id: tile
                objectName: "episodeRow" + row.index
                y: 2
                x: 4
                width: row.width - 8
                height: Math.max(36, label.implicitHeight + 16)
                focusScale: 1.02
                onActivate: panel.player.playEpisode(row.index)
                Rectangle {
                    width: tile.width
                    height: tile.height
                    radius: 8
                    color: row.current ? "#33F44336" : "transparent"
                    border.width: row.current ? 1 : 0
                    border.color: "#80F44336"
                    MaterialIcon {
                        id: playing
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.current
                        name: "play"
                        size: 16
                        color: Theme.primary
                    }
                    Text {
                        id: label
                        anchors.left: row.current ? playing.right : parent.left
                        anchors.leftMargin: row.current ? 4 : 10
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.name
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: row.current ? Theme.primary : Theme.bodyText
                        font.bold: row.current
                        font.pixelSize: 14
                    }
                }
            }
        }
    }
}
