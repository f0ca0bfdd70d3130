import QtQuick
import Orvanta

Text {
    property string name: "film"
    property real size: Theme.u(24)

    text: Icons.glyph(name)
    font.family: Theme.iconFont
    font.pixelSize: size
    renderType: Text.QtRendering
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
