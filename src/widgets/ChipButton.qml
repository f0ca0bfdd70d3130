import QtQuick
import Orvanta

// A choice among several: a fully rounded pill, red while it is the chosen
// one, a faint grey otherwise.
TVButton {
    id: chip
    property bool selected: false

    color: selected ? Theme.primary : Theme.grey20
    contentColor: selected || isFocused || hovered ? Theme.white : Theme.bodyText
    radius: height / 2
    // The chosen chip keeps its red: a wash would take its text's contrast.
    showWash: !selected
    paddingH: Theme.u(12)
    paddingV: Theme.u(6)
    textSize: Theme.text(13)
}
