import QtQuick
import Orvanta

// A grey label and its light value on one line; the value is cut to fit.
Row {
    id: row
    property string label
    property string value
    property real textSize: Theme.text(13)
    property alias valueItem: valueText

    Text {
        id: labelText
        text: row.label
        textFormat: Text.PlainText
        color: Theme.grey
        font.pixelSize: row.textSize
    }
    Text {
        id: valueText
        width: Math.max(0, row.width - labelText.width)
        text: row.value
        textFormat: Text.PlainText
        color: Theme.lightGrey
        font.pixelSize: row.textSize
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
