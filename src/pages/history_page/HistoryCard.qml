import QtQuick
import Orvanta

// One watched title: poster with the episode and how far it was watched,
// then the title and when it was watched. Its required properties are
// HistoryListModel's roles.
TVFocusable {
    id: card
    required property string name
    required property string pic
    required property string episodeName
    required property string timeText
    required property real progress

    focusScale: 1.1

    Column {
        width: card.width
        height: card.height

        Poster {
            id: poster
            width: parent.width
            height: Math.round(width / 0.7)
            radius: card.cornerRadius
            ground: Theme.cardBox
            source: card.pic

            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom

                Rectangle {
                    width: parent.width
                    height: episodeText.implicitHeight + Theme.u(8)
                    color: Theme.black60
                    Text {
                        id: episodeText
                        objectName: "cardEpisode"
                        anchors.fill: parent
                        anchors.leftMargin: Theme.u(6)
                        anchors.rightMargin: Theme.u(6)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: card.episodeName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.amber
                        font.pixelSize: Theme.text(14)
                    }
                }
                // On a dark backing so that a poster's own colours never
                // pass for progress.
                Rectangle {
                    width: parent.width
                    height: track.height
                    color: Theme.black
                    Rectangle {
                        id: track
                        objectName: "cardProgressTrack"
                        width: parent.width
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
        }

        Column {
            id: texts
            width: parent.width
            topPadding: Theme.u(8)
            leftPadding: Theme.u(4)
            rightPadding: Theme.u(4)
            spacing: Theme.u(2)
            Text {
                objectName: "cardName"
                width: texts.width - texts.leftPadding - texts.rightPadding
                text: card.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.white
                font.pixelSize: Theme.text(16)
            }
            Text {
                objectName: "cardTime"
                width: texts.width - texts.leftPadding - texts.rightPadding
                text: card.timeText
                textFormat: Text.PlainText
                maximumLineCount: 1
                color: Theme.dimText
                font.pixelSize: Theme.text(14)
            }
        }
    }
}
