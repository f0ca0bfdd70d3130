import QtQuick
import Orvanta

// A wide rounded button with an icon and a label, as wide as it is told.
TVFocusable {
    id: button
    property string icon
    property string label
    property bool bold: false
    property color fill: "transparent"
    property color borderColor: "transparent"
    property real textSize: 16

    focusScale: 1.1
    cornerRadius: 25

    Rectangle {
        width: button.width
        height: button.height
        radius: button.cornerRadius
        color: button.fill
        border.width: button.borderColor.a > 0 ? 1 : 0
        border.color: button.borderColor

        Row {
            anchors.centerIn: parent
            spacing: button.textSize * 0.5
            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: button.icon
                size: button.textSize * 1.4
                color: "white"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                textFormat: Text.PlainText
                color: "white"
                font.bold: button.bold
                font.pixelSize: button.textSize
            }
        }
    }
}
