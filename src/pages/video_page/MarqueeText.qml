import QtQuick
import Orvanta

// The announcement, twice with a wide gap, moved left by its state.
Item {
    id: marquee
    property string text
    clip: true

    MarqueeTextState {
        id: scroller
        objectName: "marqueeState"
        viewWidth: marquee.width
        contentWidth: row.width
        shown: marquee.visible
    }

    Row {
        id: row
        x: -scroller.offset
        height: marquee.height
        Repeater {
            model: 2
            Item {
                required property int index
                width: label.implicitWidth + 40 + (index === 0 ? 500 : 0)
                height: 40
                Text {
                    id: label
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: marquee.text
                    textFormat: Text.PlainText
                    color: Theme.amber
                    font.bold: true
                    font.pixelSize: 16
                }
            }
        }
    }
}
