import QtQuick
import Orvanta

// The featured title over its own poster: name, score and facts, synopsis,
// and two buttons.
Item {
    id: block
    required property HomePageState browse
    required property real windowHeight

    readonly property var featured: browse.featured
    readonly property bool present: browse.hasFeatured

    height: present ? windowHeight * 0.7 : Theme.u(300)

    function openFeatured() {
        if (block.featured.hasId)
            block.browse.openTitle(block.featured.vodId)
    }

    Column {
        visible: block.present
        x: Theme.u(30)
        width: block.width - Theme.u(60)
        // Centred vertically in the space left by the 80 above and 40 below.
        y: Theme.u(80) + Math.max(0, (block.height - Theme.u(120) - height) / 2)
        spacing: 0

        Text {
            objectName: "featuredTitle"
            width: parent.width
            text: block.featured.name || ""
            textFormat: Text.PlainText
            color: Theme.white
            font.pixelSize: Theme.text(60)
            font.weight: Font.Black
            elide: Text.ElideRight
        }
        Item { width: 1; height: Theme.u(15) }
        Row {
            spacing: Theme.u(15)
            Rectangle {
                width: scoreText.implicitWidth + Theme.u(20)
                height: scoreText.implicitHeight + Theme.u(8)
                radius: Theme.u(4)
                color: Theme.amber
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    id: scoreText
                    objectName: "featuredScore"
                    anchors.centerIn: parent
                    text: block.featured.score || ""
                    textFormat: Text.PlainText
                    color: Theme.black
                    font.bold: true
                    font.pixelSize: Theme.text(14)
                }
            }
            Text {
                objectName: "featuredFacts"
                anchors.verticalCenter: parent.verticalCenter
                text: block.featured.facts || ""
                textFormat: Text.PlainText
                color: Theme.bodyText
                font.pixelSize: Theme.text(18)
            }
        }
        Item { width: 1; height: Theme.u(20) }
        Text {
            objectName: "featuredSynopsis"
            width: Math.min(Theme.u(600), parent.width)
            text: block.featured.synopsis || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            lineHeight: 1.5
            color: Theme.bodyText
            font.pixelSize: Theme.text(16)
        }
        Item { width: 1; height: Theme.u(30) }
        Flow {
            width: parent.width
            spacing: Theme.u(20)

            TVButton {
                id: playButton
                objectName: "featuredPlay"
                color: Theme.white
                contentColor: Theme.black
                icon: "play"
                iconSize: Theme.u(30)
                text: "立即播放"
                textSize: Theme.text(20)
                bold: true
                paddingH: Theme.u(40)
                paddingV: Theme.u(15)
                onActivate: block.openFeatured()
            }
            TVButton {
                objectName: "featuredDetails"
                kind: TVButton.Outline
                icon: "infoFilled"
                iconSize: Theme.u(26)
                text: "详情介绍"
                textSize: Theme.text(20)
                paddingH: Theme.u(30)
                height: playButton.height
                // Opens the same details as the play button: a button that
                // does nothing is not what anyone expects.
                onActivate: block.openFeatured()
            }
        }
    }
}
