import QtQuick
import Orvanta

// The one button: a focusable tile around a filled pill, a frame, or a bare
// icon, holding an icon and a label (either may be left out). It takes its
// content's size plus padding unless given a size; the content stays centred
// and the label is cut with an ellipsis when the button is made narrower.
TVFocusable {
    id: button

    enum Kind { Pill, Outline, Icon }
    property int kind: TVButton.Pill

    property string text
    property string icon
    property real textSize: Theme.text(16)
    property real iconSize: Math.round(textSize * 1.3)
    property bool bold: false
    // Pill and Icon: the fill. Outline: the frame.
    property color color: kind === TVButton.Outline ? Theme.white
                          : kind === TVButton.Pill ? Theme.white10 : Theme.clear
    property color borderColor: kind === TVButton.Outline ? color : Theme.clear
    property color contentColor: Theme.white
    // The face's corners; the focus frame keeps the tile's cornerRadius.
    property real radius: cornerRadius
    property real paddingH: kind === TVButton.Icon ? Theme.u(10) : Theme.u(30)
    property real paddingV: kind === TVButton.Icon ? Theme.u(10) : Theme.u(12)
    property real spacing: Theme.u(8)
    // A soft shadow under the face, offset downwards; none while clear.
    property color shadowColor: Theme.clear
    property real shadowOffset: Theme.u(5)
    property real shadowBlur: Theme.u(10)

    washRadius: radius
    washColor: kind === TVButton.Pill && color.hslLightness > 0.7 ? Theme.hoverShade : Theme.hoverWash

    readonly property bool hasIcon: icon.length > 0
    readonly property bool hasText: text.length > 0
    readonly property real iconPart: hasIcon ? iconGlyph.implicitWidth + (hasText ? spacing : 0) : 0

    implicitWidth: Math.ceil(iconPart + (hasText ? labelText.implicitWidth : 0) + 2 * paddingH)
    implicitHeight: Math.ceil(Math.max(hasIcon ? iconGlyph.implicitHeight : 0,
                                       hasText ? labelText.implicitHeight : 0) + 2 * paddingV)

    Loader {
        parent: button
        z: -1
        // Made once the button shows: a hidden screen's buttons need none.
        active: button.shadowColor.a > 0 && button.visible
        y: button.shadowOffset
        width: button.width
        height: button.height
        source: "SoftGlow.qml"
        onLoaded: {
            item.glowRadius = Qt.binding(() => button.shadowBlur)
            item.spread = 0
            item.cornerRadius = Qt.binding(() => button.radius + item.glowRadius)
            item.color = Qt.binding(() => button.shadowColor)
        }
    }

    Rectangle {
        id: face
        width: button.width
        height: button.height
        radius: button.radius
        color: button.kind === TVButton.Outline ? Theme.clear : button.color
        border.width: button.borderColor.a > 0 ? Math.max(1, Theme.u(1)) : 0
        border.color: button.borderColor

        Row {
            anchors.centerIn: parent
            spacing: button.hasIcon && button.hasText ? button.spacing : 0
            MaterialIcon {
                id: iconGlyph
                anchors.verticalCenter: parent.verticalCenter
                visible: button.hasIcon
                name: button.icon
                size: button.iconSize
                color: button.contentColor
            }
            Text {
                id: labelText
                objectName: "buttonLabel"
                anchors.verticalCenter: parent.verticalCenter
                visible: button.hasText
                width: Math.max(0, Math.min(implicitWidth, button.width - 2 * button.paddingH - button.iconPart))
                text: button.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: button.contentColor
                font.bold: button.bold
                font.pixelSize: button.textSize
            }
        }
    }
}
