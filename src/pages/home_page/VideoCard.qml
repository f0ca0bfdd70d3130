import QtQuick
import Orvanta

// A title card: poster with its remark line, then name and actors.
TVFocusable {
    id: card
    required property string vodId
    required property bool hasId
    required property string name
    required property string pic
    required property string remarks
    required property string actors
    property bool isLarge: false
    signal open(string vodId)

    focusScale: 1.1
    cornerRadius: 8
    onActivate: if (card.hasId) card.open(card.vodId)

    Column {
        width: card.width
        height: card.height

        Rectangle {
            id: posterBox
            width: parent.width
            height: parent.height - texts.height
            radius: 8
            color: Theme.cardBox

            RoundedCoverImage {
                id: poster
                anchors.fill: parent
                radius: 8
                source: card.pic
            }
            LoadingPulse {
                anchors.centerIn: parent
                size: 30
                cycleMs: 1000
                visible: poster.status === Image.Loading
            }
            MaterialIcon {
                anchors.centerIn: parent
                name: "brokenImage"
                size: 40
                color: Theme.grey
                visible: poster.status === Image.Error || card.pic.length === 0
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: remarksText.implicitHeight + 20
                radius: 8
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#00000000" }
                    GradientStop { position: 1.0; color: "#E6000000" }
                }
                Text {
                    id: remarksText
                    anchors.fill: parent
                    anchors.margins: 10
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignBottom
                    text: card.remarks
                    elide: Text.ElideRight
                    color: Theme.amber
                    font.bold: true
                    font.pixelSize: 14
                }
            }
        }

        Column {
            id: texts
            width: parent.width
            topPadding: 12
            bottomPadding: 5
            leftPadding: 5
            rightPadding: 5
            spacing: 4
            Text {
                width: texts.width - 10
                horizontalAlignment: Text.AlignHCenter
                text: card.name
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "white"
                font.bold: true
                font.pixelSize: card.isLarge ? 14 : 12
            }
            Text {
                width: texts.width - 10
                horizontalAlignment: Text.AlignHCenter
                // A space keeps the line's height when there are no actors.
                text: card.actors.length > 0 ? card.actors : " "
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "#8AFFFFFF"
                font.pixelSize: card.isLarge ? 12 : 10
            }
        }
    }
}
