import QtQuick
import Orvanta

// One play source, labelled by its position; red while it is the one shown.
TVFocusable {
    id: tab
    property string label
    property bool selected: false
    property real textSize: 12

    focusScale: 1.1
    cornerRadius: 20
    width: Math.ceil(labelText.implicitWidth + textSize * 2.4)

    Rectangle {
        width: tab.width
        height: tab.height
        radius: Math.min(tab.cornerRadius, height / 2)
        color: tab.selected ? Theme.primary : "#1AFFFFFF"

        Text {
            id: labelText
            anchors.centerIn: parent
            text: tab.label
            textFormat: Text.PlainText
            color: tab.selected ? "white" : "#BDBDBD"
            font.pixelSize: tab.textSize
            font.bold: tab.selected
        }
    }
}
