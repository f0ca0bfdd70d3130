import QtQuick
import Orvanta

// Lets the wheel move a horizontal list it lies over (in RowEdges). A sideways wheel or
// Shift with the wheel always does; the plain wheel does too where
// plainWheel is set (short rows of chips), until the list is at its end.
// What the list cannot use goes on to the page behind, so the page still
// scrolls under a row that has come to its end.
MouseArea {
    id: wheelArea
    required property Flickable list
    property bool plainWheel: true

    anchors.fill: parent
    acceptedButtons: Qt.NoButton
    // A MouseArea brings the arrow cursor: none here, so the tiles below
    // keep their pointing hand.
    cursorShape: undefined

    // Scrolls by delta pixels towards the end (negative: towards the
    // start), animated; says whether the list could move at all.
    function scrollBy(delta, animated) {
        const low = list.originX - list.leftMargin
        const high = Math.max(low, list.originX + list.contentWidth + list.rightMargin - list.width)
        const from = slide.running ? slide.to : list.contentX
        const to = Math.max(low, Math.min(high, from + delta))
        if (Math.abs(to - from) < 0.5)
            return false
        slide.stop()
        if (animated) {
            slide.to = to
            slide.start()
        } else {
            list.contentX = to
        }
        return true
    }

    NumberAnimation {
        id: slide
        target: wheelArea.list
        property: "contentX"
        duration: 180
        easing.type: Easing.OutCubic
    }

    onWheel: wheel => {
        const sideways = wheel.angleDelta.x !== 0 || wheel.pixelDelta.x !== 0
        const shifted = (wheel.modifiers & Qt.ShiftModifier) !== 0
        if (!sideways && !shifted && !wheelArea.plainWheel) {
            wheel.accepted = false
            return
        }
        // A touchpad gives pixels; a wheel's notch (120) moves about a card.
        let delta
        if (wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0)
            delta = -(sideways ? wheel.pixelDelta.x : wheel.pixelDelta.y)
        else
            delta = -(sideways ? wheel.angleDelta.x : wheel.angleDelta.y) / 120 * Theme.u(150)
        wheel.accepted = wheelArea.scrollBy(delta, wheel.pixelDelta.x === 0 && wheel.pixelDelta.y === 0)
    }
}
