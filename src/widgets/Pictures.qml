pragma Singleton
import QtQuick

// What the network pictures share.
QtObject {
    // Hidden pictures let go of their image and texture, and load again
    // when they show: set while the player covers the other screens, whose
    // pictures would only hold memory under it.
    property bool releaseHidden: false
}
