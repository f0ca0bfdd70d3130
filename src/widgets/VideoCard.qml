import QtQuick
import Orvanta

// A title card: poster with its remark line, then name and actors. Its
// required properties are VideoListModel's roles, so it is a list's or a
// grid's delegate as it stands. A small card sits in a row; a large one
// fills a grid cell and has larger texts.
TVFocusable {
    id: card
    required property string vodId
    required property bool hasId
    required property string name
    required property string pic
    required property string remarks
    required property string actors
    property bool isLarge: false
    // A card may leave out the actors line; its remark line may take
    // another colour.
    property bool showActors: true
    property color remarksColor: Theme.amber
    // Activation of a card whose record has an id.
    signal open(string vodId)

    focusScale: 1.1
    onActivate: if (card.hasId) card.open(card.vodId)

    Column {
        width: card.width
        height: card.height

        Poster {
            width: parent.width
            height: parent.height - texts.height
            radius: card.cornerRadius
            source: card.pic
            showLoading: true
            showFailure: true

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: remarksText.implicitHeight + Theme.u(20)
                radius: card.cornerRadius
                gradient: Theme.remarkShade
                Text {
                    id: remarksText
                    anchors.fill: parent
                    anchors.margins: Theme.u(10)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignBottom
                    text: card.remarks
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: card.remarksColor
                    font.bold: true
                    font.pixelSize: Theme.text(14)
                }
            }
        }

        Column {
            id: texts
            width: parent.width
            topPadding: Theme.u(12)
            bottomPadding: Theme.u(5)
            leftPadding: Theme.u(5)
            rightPadding: Theme.u(5)
            spacing: Theme.u(4)
            Text {
                objectName: "cardName"
                width: texts.width - texts.leftPadding - texts.rightPadding
                horizontalAlignment: Text.AlignHCenter
                text: card.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.white
                font.bold: true
                font.pixelSize: Theme.text(card.isLarge ? 14 : 12)
            }
            Text {
                visible: card.showActors
                width: texts.width - texts.leftPadding - texts.rightPadding
                horizontalAlignment: Text.AlignHCenter
                // A space keeps the line's height when there are no actors.
                text: card.actors.length > 0 ? card.actors : " "
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                // Lighter while focused or pointed at: the glow and the wash lighten
                // what is behind it.
                color: card.isFocused || card.hovered ? Theme.lightGrey : Theme.dimText
                font.pixelSize: Theme.text(card.isLarge ? 12 : 10)
            }
        }
    }
}
