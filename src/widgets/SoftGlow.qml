import QtQuick
import Qt5Compat.GraphicalEffects
import Orvanta

// A soft glow around a rounded box. Loaders name this file by address, so
// the effects module loads with the first glow shown, not at start-up.
RectangularGlow {
    // A fading glow starts unlit and eases in and out as `lit` changes.
    property bool fades: false
    property bool lit: !fades
    opacity: lit ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        enabled: fades
        NumberAnimation { duration: Theme.focusMs; easing.type: Easing.InOutQuad }
    }
}
