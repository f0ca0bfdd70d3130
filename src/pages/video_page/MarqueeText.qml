import QtQuick
import Orvanta

// The announcement, twice with a wide gap, moved left by its state.
Item {
    id: marquee
    property string text
    clip: true

    // The window is about to draw a frame anyway: the line moves in it.
    function frameComing() {
        scroller.frameComing()
    }

    MarqueeTextState {
        id: scroller
        objectName: "marqueeState"
        // In units, so the line moves at the same pace at every window size.
        viewWidth: marquee.width / Theme.unit
        contentWidth: row.width / Theme.unit
        pixelsPerUnit: Theme.unit * Screen.devicePixelRatio
        shown: marquee.visible
        window: marquee.Window.window
    }

    Row {
        id: row
        x: -Theme.u(scroller.offset)
        height: marquee.height
        Repeater {
            model: 2
            Item {
                required property int index
                width: label.implicitWidth + Theme.u(40) + (index === 0 ? Theme.u(500) : 0)
                height: Theme.u(40)
                Text {
                    id: label
                    x: Theme.u(20)
                    anchors.verticalCenter: parent.verticalCenter
                    text: marquee.text
                    textFormat: Text.PlainText
                    color: Theme.amber
                    font.bold: true
                    font.pixelSize: Theme.text(16)
                }
            }
        }
    }
}
