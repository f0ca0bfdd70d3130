import QtQuick
import Orvanta

// The pointer's hold on a horizontal list, laid over it: the wheel
// (RowWheel) and, at each edge the list goes on past, a fade with an arrow
// that pages the list by a click.
Item {
    id: edges
    required property Flickable list
    property alias plainWheel: wheel.plainWheel
    property color ground: Theme.black
    property real depth: Theme.u(36)
    // Whether the arrows may show at all (a home row: while the pointer is
    // over it and the keys are not working it).
    property bool signsAllowed: true
    property string backName
    property string onName

    anchors.fill: list
    z: 1

    RowWheel {
        id: wheel
        list: edges.list
    }
    ScrollSign {
        objectName: edges.backName
        anchors.left: parent.left
        height: parent.height
        horizontal: true
        up: true
        interactive: true
        depth: edges.depth
        ground: edges.ground
        shown: edges.signsAllowed && !edges.list.atXBeginning
        onClicked: wheel.scrollBy(-(edges.list.width - 2 * depth), true)
    }
    ScrollSign {
        objectName: edges.onName
        anchors.right: parent.right
        height: parent.height
        horizontal: true
        interactive: true
        depth: edges.depth
        ground: edges.ground
        shown: edges.signsAllowed && !edges.list.atXEnd
        onClicked: wheel.scrollBy(edges.list.width - 2 * depth, true)
    }
}
