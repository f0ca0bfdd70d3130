import QtQuick
import Orvanta

// One episode: its label centred on a faint framed tile.
TVFocusable {
    id: tile
    property string label
    property real textSize: 12

    focusScale: 1.1
    cornerRadius: 8

    Rectangle {
        width: tile.width
        height: tile.height
        radius: tile.cornerRadius
        color: "#14FFFFFF"
        border.width: 1
        border.color: "#33FFFFFF"

        Text {
            anchors.fill: parent
            anchors.leftMargin: tile.textSize * 0.6
            anchors.rightMargin: tile.textSize * 0.6
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: tile.label
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: tile.textSize
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
