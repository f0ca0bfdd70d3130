import QtQuick
import Orvanta

// Stands in for the player for now: shows which episode it was asked to
// play, and closes with Back like every screen.
Rectangle {
    id: page
    objectName: "videoPage"
    color: "black"

    property string videoId
    property int sourceIndex: 0
    property int episodeIndex: 0

    Column {
        anchors.centerIn: parent
        spacing: page.height * 0.02

        Text {
            objectName: "videoIdText"
            text: "videoId: " + page.videoId
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: page.height * 0.03
        }
        Text {
            objectName: "sourceIndexText"
            text: "sourceIndex: " + page.sourceIndex
            color: "white"
            font.pixelSize: page.height * 0.03
        }
        Text {
            objectName: "episodeIndexText"
            text: "episodeIndex: " + page.episodeIndex
            color: "white"
            font.pixelSize: page.height * 0.03
        }
        Text {
            text: "按返回键关闭"
            color: Theme.grey
            font.pixelSize: page.height * 0.02
        }
    }
}
