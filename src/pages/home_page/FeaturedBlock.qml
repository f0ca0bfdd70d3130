import QtQuick
import Orvanta

// The featured title over its own poster: name, score and facts, synopsis,
// and two buttons.
Item {
    id: block
    required property HomePageState browse
    required property real windowHeight
    signal open(string vodId)

    readonly property var featured: browse.featured
    readonly property bool present: browse.hasFeatured

    height: present ? windowHeight * 0.7 : 300

    Column {
        visible: block.present
        x: 30
        width: block.width - 60
        // Centred vertically in the space left by the 80 above and 40 below.
        y: 80 + Math.max(0, (block.height - 120 - height) / 2)
        spacing: 0

        Text {
            objectName: "featuredTitle"
            width: parent.width
            text: block.featured.name || ""
            color: "white"
            font.pixelSize: 60
            font.weight: Font.Black
            elide: Text.ElideRight
        }
        Item { width: 1; height: 15 }
        Row {
            spacing: 15
            Rectangle {
                width: scoreText.implicitWidth + 20
                height: scoreText.implicitHeight + 8
                radius: 4
                color: Theme.amber
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    id: scoreText
                    objectName: "featuredScore"
                    anchors.centerIn: parent
                    text: block.featured.score || ""
                    color: "black"
                    font.bold: true
                    font.pixelSize: 14
                }
            }
            Text {
                objectName: "featuredFacts"
                anchors.verticalCenter: parent.verticalCenter
                text: block.featured.facts || ""
                color: Theme.bodyText
                font.pixelSize: 18
            }
        }
        Item { width: 1; height: 20 }
        Text {
            objectName: "featuredSynopsis"
            width: Math.min(600, parent.width)
            text: block.featured.synopsis || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            lineHeight: 1.5
            color: Theme.bodyText
            font.pixelSize: 16
        }
        Item { width: 1; height: 30 }
        Flow {
            width: parent.width
            spacing: 20

            TVFocusable {
                id: playButton
                objectName: "featuredPlay"
                width: playBox.width
                height: playBox.height
                onActivate: if (block.featured.hasId) block.open(block.featured.vodId)
                Rectangle {
                    id: playBox
                    width: playRow.implicitWidth + 80
                    height: playRow.implicitHeight + 30
                    radius: 8
                    color: "white"
                    Row {
                        id: playRow
                        anchors.centerIn: parent
                        spacing: 8
                        MaterialIcon { name: "play"; size: 30; color: "black"; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "立即播放"
                            color: "black"
                            font.bold: true
                            font.pixelSize: 20
                        }
                    }
                }
            }
            TVFocusable {
                objectName: "featuredDetails"
                width: detailsBox.width
                height: detailsBox.height
                // Opens the same details as the play button: a button that
                // does nothing is not what anyone expects.
                onActivate: if (block.featured.hasId) block.open(block.featured.vodId)
                Rectangle {
                    id: detailsBox
                    width: detailsRow.implicitWidth + 60
                    height: playBox.height
                    radius: 8
                    color: "transparent"
                    border.color: "white"
                    border.width: 1
                    Row {
                        id: detailsRow
                        anchors.centerIn: parent
                        spacing: 8
                        MaterialIcon { name: "infoFilled"; size: 26; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "详情介绍"
                            color: "white"
                            font.pixelSize: 20
                        }
                    }
                }
            }
        }
    }
}
