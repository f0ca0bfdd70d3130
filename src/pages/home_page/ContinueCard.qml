import QtQuick
import Orvanta

// A title of the row 继续观看: poster with the episode and how far it was
// watched, then the title and when. The size and texts of a home row's
// card, so the row lines up with the rows under it; its required
// properties are HistoryListModel's roles.
TVFocusable {
    id: card
    required property int index
    required property string vodId
    required property string name
    required property string pic
    required property string episodeName
    required property string timeText
    required property real progress
    signal resume(int row)

    focusScale: 1.1
    onActivate: card.resume(card.index)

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
                height: episodeText.implicitHeight + Theme.u(20) + bar.height
                radius: card.cornerRadius
                gradient: Theme.remarkShade
                Text {
                    id: episodeText
                    objectName: "cardEpisode"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: bar.top
                    anchors.margins: Theme.u(10)
                    horizontalAlignment: Text.AlignHCenter
                    text: card.episodeName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.amber
                    font.bold: true
                    font.pixelSize: Theme.text(14)
                }
                // Along the poster's bottom edge, on a dark backing so that
                // a poster's own colours never pass for progress.
                Rectangle {
                    id: bar
                    objectName: "cardProgressTrack"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: card.cornerRadius
                    anchors.rightMargin: card.cornerRadius
                    anchors.bottomMargin: Theme.u(4)
                    height: Math.max(1, Math.round(Theme.u(3)))
                    color: Theme.white20
                    Rectangle {
                        objectName: "cardProgress"
                        width: parent.width * card.progress
                        height: parent.height
                        color: Theme.primary
                    }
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
                font.pixelSize: Theme.text(12)
            }
            Text {
                objectName: "cardTime"
                width: texts.width - texts.leftPadding - texts.rightPadding
                horizontalAlignment: Text.AlignHCenter
                // A space keeps the line's height when the time is unknown.
                text: card.timeText.length > 0 ? card.timeText : " "
                textFormat: Text.PlainText
                maximumLineCount: 1
                color: card.isFocused || card.hovered ? Theme.lightGrey : Theme.dimText
                font.pixelSize: Theme.text(10)
            }
        }
    }
}
