pragma Singleton
import QtQuick

// The program-wide palette and sizes. Every screen is laid out in units: the
// window is 720 units high, so a unit is a logical pixel at 1280×720 and
// everything keeps its proportions at other sizes (MyApp binds the height).
QtObject {
    id: theme
    // Palette: accents.
    readonly property color primary: "#F44336"
    readonly property color primary10: "#1AF44336"
    readonly property color primary20: "#33F44336"
    readonly property color primary30: "#4DF44336"
    readonly property color primary50: "#80F44336"
    readonly property color amber: "#FFC107"
    readonly property color green: "#4CAF50"

    // Grounds, from the window's black up.
    readonly property color background: "#000000"
    readonly property color posterGround: "#141414"
    readonly property color sidebar: "#151515"
    readonly property color dialog: "#1E1E1E"
    readonly property color cardBox: "#212121"
    readonly property color playerPanel: "#0D0D0D"

    // Texts and frames.
    readonly property color white: "#FFFFFF"
    readonly property color black: "#000000"
    readonly property color lightGrey: "#E0E0E0"
    readonly property color bodyText: "#B3FFFFFF"
    readonly property color dimText: "#8AFFFFFF"
    readonly property color faintText: "#3DFFFFFF"
    readonly property color grey: "#9E9E9E"

    // Translucent white for fills and frames, by opacity.
    readonly property color white2: "#05FFFFFF"
    readonly property color white5: "#0DFFFFFF"
    readonly property color white8: "#14FFFFFF"
    readonly property color white10: "#1AFFFFFF"
    readonly property color white20: "#33FFFFFF"
    readonly property color white30: "#4DFFFFFF"
    readonly property color grey20: "#339E9E9E"
    // Over a tile under the pointer; over a light face, a shade.
    readonly property color hoverWash: "#29FFFFFF"
    readonly property color hoverShade: "#24000000"

    // Translucent black for shades and shadows, by opacity.
    readonly property color black60: "#99000000"
    readonly property color black70: "#B3000000"
    readonly property color black80: "#CC000000"
    readonly property color black87: "#DE000000"
    readonly property color black90: "#E6000000"
    readonly property color clear: "#00000000"
    // The shade under a card's remark line, one object for every card.
    readonly property Gradient remarkShade: Gradient {
        GradientStop { position: 0.0; color: theme.clear }
        GradientStop { position: 1.0; color: theme.black90 }
    }
    // White at no opacity: what a white frame fades from.
    readonly property color white0: "#00FFFFFF"

    readonly property string iconFont: "Material Icons"

    // Sizes. The window's height in logical pixels; MyApp keeps it current.
    property real windowHeight: 720
    readonly property real unit: windowHeight / 720
    // No text is drawn smaller than this many units: readable from a sofa
    // at 1280×720, where it is 14 pixels.
    readonly property real minText: 14
    readonly property real radius: 8
    readonly property real gap: 12
    readonly property real focusFrame: 3
    readonly property real focusGlow: 15
    readonly property int focusMs: 200

    // A length of n units in logical pixels.
    function u(n) {
        return n * unit
    }
    // A font's pixel size for n units, never below minText.
    function text(n) {
        return Math.round(Math.max(n, minText) * unit)
    }
}
