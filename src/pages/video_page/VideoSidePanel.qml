pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// Logo, back tile, the title, the source chips and the episode list.
Rectangle {
    id: panel
    objectName: "videoSidePanel"
    FocusRegion.name: "panel"
    required property VideoPageState player
    signal backRequested()

    color: Theme.playerPanel

    Column {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.u(12)
        spacing: 0

        Item { width: 1; height: 20 }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.u(100)
            height: logo.status === Image.Error ? fallback.implicitHeight : logo.height
            Image {
                id: logo
                width: Theme.u(100)
                source: "image://own/logo.png"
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
                font.pixelSize: Theme.text(18)
            }
        }
        Item { width: 1; height: 4 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "v2.0 - Debug Mode"
            color: Theme.green
            font.bold: true
            font.pixelSize: Theme.text(10)
        }
        Item { width: 1; height: 20 }

        TVButton {
            objectName: "playerBackTile"
            kind: TVButton.Icon
            icon: "back"
            iconSize: Theme.u(20)
            focusScale: 1.1
            onActivate: panel.backRequested()
        }

        Item { width: 1; height: 8; visible: panel.player.hasDetail }
        Text {
            objectName: "playerTitle"
            width: parent.width
            visible: panel.player.hasDetail
            text: panel.player.title
            textFormat: Text.PlainText
            color: Theme.white
            font.bold: true
            font.pixelSize: Theme.text(18)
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
            font.pixelSize: Theme.text(12)
            elide: Text.ElideRight
        }
        Item { width: 1; height: 16 }
        Text {
            text: "播放源"
            color: Theme.bodyText
            font.pixelSize: Theme.text(14)
        }
        Item { width: 1; height: 6 }

        // Sources that do not fit scroll by keys, the wheel or the edge
        // arrows, and fade out at a cut edge rather than mid-word.
        Item {
            width: parent.width
            height: Theme.u(40)

            ListView {
                id: chips
                objectName: "playerSourceChips"
                FocusRegion.name: "sources"
                FocusRegion.rows: true
                anchors.fill: parent
                orientation: ListView.Horizontal
                // The focused chip is kept clear of the fades.
                readonly property real edgeRoom: Theme.u(36)
                // The arrows belong to the focus navigation: the list's own
                // handling would move its current item and take the focus off
                // the tiles.
                keyNavigationEnabled: false
                clip: true
                model: panel.player.sources
                cacheBuffer: Theme.u(400)
                delegate: Item {
                    id: chipCell
                    required property int index
                    required property string label
                    required property bool current
                    width: chip.width + Theme.u(10)
                    height: chips.height
                    ChipButton {
                        id: chip
                        objectName: "sourceChip" + chipCell.index
                        x: Theme.u(5)
                        anchors.verticalCenter: parent.verticalCenter
                        text: chipCell.label
                        selected: chipCell.current
                        color: selected ? Theme.primary : Theme.white10
                        textSize: Theme.text(12)
                        focusScale: 1.05
                        onActivate: panel.player.switchSource(chipCell.index)
                    }
                }
            }
            RowEdges {
                list: chips
                ground: Theme.playerPanel
                onName: "playerSourcesOn"
            }
        }

        Item { width: 1; height: 20 }
        // 选集, or the player's options in its place.
        Item {
            width: parent.width
            height: optionsToggle.height
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: panel.showOptions ? "播放选项" : "选集"
                color: Theme.white
                font.bold: true
                font.pixelSize: Theme.text(16)
            }
            TVButton {
                id: optionsToggle
                objectName: "playerOptionsToggle"
                anchors.right: parent.right
                kind: TVButton.Icon
                icon: panel.showOptions ? "list" : "tune"
                text: panel.showOptions ? "选集" : "选项"
                textSize: Theme.text(12)
                iconSize: Theme.u(16)
                paddingH: Theme.u(8)
                paddingV: Theme.u(4)
                contentColor: Theme.bodyText
                focusScale: 1.05
                onActivate: panel.showOptions = !panel.showOptions
            }
        }
        Item { width: 1; height: 8 }
    }

    property bool showOptions: false

    // Speed, tracks and the title's intro and outro, where the episodes are.
    Flickable {
        id: optionsView
        objectName: "playerOptions"
        FocusRegion.name: "options"
        visible: panel.showOptions
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.u(12)
        anchors.rightMargin: Theme.u(12)
        anchors.bottomMargin: Theme.u(12)
        clip: true
        contentHeight: optionsColumn.height
        boundsBehavior: Flickable.StopAtBounds
        readonly property PlayerOptions options: panel.player.options

        component OptionLabel: Text {
            color: Theme.bodyText
            font.pixelSize: Theme.text(13)
            topPadding: Theme.u(10)
            bottomPadding: Theme.u(4)
        }
        component ChoiceChips: Flow {
            id: flow
            required property ChoiceListModel model
            required property string name
            signal chosen(int row)
            width: optionsColumn.width
            spacing: Theme.u(6)
            Repeater {
                model: flow.model
                delegate: ChipButton {
                    required property int index
                    required property string label
                    required property bool current
                    objectName: flow.name + index
                    text: label
                    selected: current
                    textSize: Theme.text(12)
                    paddingH: Theme.u(10)
                    paddingV: Theme.u(5)
                    focusScale: 1.05
                    onActivate: flow.chosen(index)
                }
            }
        }

        Column {
            id: optionsColumn
            width: optionsView.width
            spacing: 0
            OptionLabel { text: "倍速" }
            ChoiceChips {
                model: optionsView.options.speeds
                name: "speedChip"
                onChosen: row => optionsView.options.chooseSpeed(row)
            }
            OptionLabel { text: "音轨"; visible: optionsView.options.hasAudioChoice }
            ChoiceChips {
                visible: optionsView.options.hasAudioChoice
                model: optionsView.options.audioTracks
                name: "audioChip"
                onChosen: row => optionsView.options.chooseAudio(row)
            }
            OptionLabel { text: "字幕"; visible: optionsView.options.hasSubtitles }
            ChoiceChips {
                visible: optionsView.options.hasSubtitles
                model: optionsView.options.subtitleTracks
                name: "subtitleChip"
                onChosen: row => optionsView.options.chooseSubtitle(row)
            }
            OptionLabel { text: "跳过片头/片尾" }
            Flow {
                width: optionsColumn.width
                spacing: Theme.u(6)
                ChipButton {
                    objectName: "introChip"
                    text: optionsView.options.introLabel
                    selected: optionsView.options.introSet
                    textSize: Theme.text(12)
                    paddingH: Theme.u(10)
                    paddingV: Theme.u(5)
                    focusScale: 1.05
                    onActivate: optionsView.options.toggleIntro()
                }
                ChipButton {
                    objectName: "outroChip"
                    text: optionsView.options.outroLabel
                    selected: optionsView.options.outroSet
                    textSize: Theme.text(12)
                    paddingH: Theme.u(10)
                    paddingV: Theme.u(5)
                    focusScale: 1.05
                    onActivate: optionsView.options.toggleOutro()
                }
            }
            Text {
                width: optionsColumn.width
                topPadding: Theme.u(6)
                wrapMode: Text.Wrap
                text: "在片头结束处和片尾开始处各按一次；再按一次清除。"
                color: Theme.dimText
                font.pixelSize: Theme.text(11)
            }
        }
    }

    ListView {
        id: episodeList
        objectName: "playerEpisodeList"
        FocusRegion.name: "episodes"
        visible: !panel.showOptions
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.u(12)
        anchors.rightMargin: Theme.u(12)
        anchors.bottomMargin: Theme.u(12)
        clip: true
        keyNavigationEnabled: false
        model: panel.player.episodes
        cacheBuffer: Theme.u(600)
        reuseItems: true

        // The episode playing is in view when the list opens, and the list
        // follows it from one episode to the next.
        function showCurrent() {
            const index = panel.player.currentEpisodeIndex
            if (index >= 0 && index < count)
                positionViewAtIndex(index, ListView.Contain)
        }
        onCountChanged: Qt.callLater(showCurrent)
        onHeightChanged: if (!activeFocus) Qt.callLater(showCurrent)
        Connections {
            target: panel.player
            function onSelectionChanged() { Qt.callLater(episodeList.showCurrent) }
        }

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
                y: Theme.u(2)
                x: Theme.u(4)
                width: row.width - Theme.u(8)
                height: Math.max(Theme.u(36), label.implicitHeight + Theme.u(16))
                focusScale: 1.02
                // Coming back to the list lands on the episode playing.
                FocusRegion.preferred: row.current
                onActivate: panel.player.playEpisode(row.index)
                Rectangle {
                    width: tile.width
                    height: tile.height
                    radius: Theme.u(8)
                    color: row.current ? Theme.primary20 : Theme.clear
                    border.width: row.current ? 1 : 0
                    border.color: Theme.primary50
                    MaterialIcon {
                        id: playing
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.u(8)
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.current
                        name: "play"
                        size: Theme.u(16)
                        color: Theme.primary
                    }
                    Text {
                        id: label
                        anchors.left: row.current ? playing.right : parent.left
                        anchors.leftMargin: row.current ? Theme.u(4) : Theme.u(10)
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.u(8)
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.name
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: row.current ? Theme.primary : Theme.bodyText
                        font.bold: row.current
                        font.pixelSize: Theme.text(14)
                    }
                }
            }
        }
    }
}
