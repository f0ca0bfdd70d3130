import QtQuick

// A view built the first time it is shown, then kept: what the window does
// not show yet costs the first frame nothing (no nodes, no glyphs, no faces
// opened on the render thread).
Loader {
    id: view
    required property bool shown
    visible: shown
    active: false
    onShownChanged: {
        if (shown)
            active = true
    }
    Component.onCompleted: {
        if (shown)
            active = true
    }
}
