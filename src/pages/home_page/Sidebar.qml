pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// The left column: logo, version label and one tile per section.
Rectangle {
    id: sidebar
    required property HomePageState browse

    width: Theme.u(130)
    color: Theme.sidebar
    FocusRegion.name: "sidebar"

    // Entries scrolled up pass under the logo rather than over it.
    Rectangle {
        z: 1
        width: parent.width
        // Down to where the list starts, so the top entry's ring shows whole.
        height: entries.y
        color: Theme.sidebar
    }

    Column {
        id: header
        z: 1
        anchors.top: parent.top
        anchors.topMargin: Theme.u(30)
        anchors.horizontalCenter: parent.horizontalCenter
        width: Theme.u(110)

        Item {
            width: parent.width
            height: logo.status === Image.Error ? fallback.implicitHeight : logo.height
            Image {
                id: logo
                objectName: "sidebarLogo"
                width: parent.width
                source: "image://own/logo.png"
                fillMode: Image.PreserveAspectFit
                // Decoded while libmpv loads: a decoding thread could not
                // start before the system loader is free again.
                asynchronous: false
                visible: status !== Image.Error
            }
            Text {
                id: fallback
                anchors.horizontalCenter: parent.horizontalCenter
                visible: logo.status === Image.Error
                text: "M"
                color: Theme.primary
                font.bold: true
                font.pixelSize: Theme.text(24)
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "v1.9 - New Layout"
            color: Theme.amber
            font.bold: true
            font.pixelSize: Theme.text(10)
        }
    }

    // Gives the focus to the entry at index, shown in full.
    function focusEntry(index) {
        entries.positionViewAtIndex(index, ListView.Contain)
        entries.forceLayout()
        const entry = entries.itemAtIndex(index)
        if (entry)
            FocusNavigator.focusTile(entry.tileItem, false)
    }

    // Gives the focus to the entry of the section shown.
    function focusSelected() {
        const entry = entries.itemAtIndex(sidebar.browse.selectedIndex)
        if (entry)
            FocusNavigator.focusTile(entry.tileItem)
    }

    // Every entry fits under the header: the padding inside the entries
    // shrinks down to a floor. A catalogue with more sections than that
    // scrolls, and fades and arrows say so.
    FontMetrics {
        id: labelMetrics
        font.pixelSize: Theme.text(13)
    }
    readonly property real entryContent: Theme.u(24) + Theme.u(5) + labelMetrics.height
    readonly property real entryPadding: {
        const room = entries.height / Math.max(1, entries.count) - Theme.u(10) - entryContent
        return Math.max(Theme.u(1), Math.min(Theme.u(12), Math.floor(room / 2)))
    }

    ListView {
        id: entries
        objectName: "sidebarEntries"
        anchors.top: header.bottom
        anchors.topMargin: Theme.u(24)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.u(6)
        width: parent.width
        model: sidebar.browse.menu
        keyNavigationEnabled: false
        clip: false
        cacheBuffer: Theme.u(400)
        boundsBehavior: Flickable.StopAtBounds

        delegate: Item {
            id: entry
            required property int index
            required property string typeName
            required property string icon
            readonly property bool selected: index === sidebar.browse.selectedIndex
            readonly property Item tileItem: tile

            width: ListView.view.width
            height: tile.height + Theme.u(10)

            TVFocusable {
                id: tile
                objectName: "sidebarEntry_" + entry.index
                x: Theme.u(10)
                y: Theme.u(5)
                width: entry.width - Theme.u(20)
                height: box.height
                // Coming back to the sidebar lands on the section shown.
                FocusRegion.preferred: entry.selected
                onActivate: sidebar.browse.activateMenuEntry(entry.index)

                Rectangle {
                    id: box
                    width: tile.width
                    height: column.height + 2 * sidebar.entryPadding
                    radius: Theme.u(Theme.radius)
                    color: entry.selected ? Theme.primary10 : Theme.clear

                    Column {
                        id: column
                        y: sidebar.entryPadding
                        width: parent.width
                        spacing: Theme.u(5)
                        MaterialIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            // Heights fixed to what the fitting counts on.
                            height: Theme.u(24)
                            name: entry.icon
                            size: Theme.u(24)
                            color: entry.selected ? Theme.primary : tile.isFocused || tile.hovered ? Theme.white : Theme.grey
                        }
                        Text {
                            width: parent.width
                            height: labelMetrics.height
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: entry.typeName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            // White while focused or pointed at: grey over the glow or the wash is
                            // too faint from a sofa.
                            color: entry.selected || tile.isFocused || tile.hovered ? Theme.white : Theme.grey
                            font.bold: entry.selected
                            font.pixelSize: Theme.text(13)
                        }
                    }
                }
            }
        }
    }

    // Shown only when the entries overflow: more above, more below.
    ScrollSign {
        objectName: "sidebarMoreAbove"
        anchors.top: entries.top
        width: parent.width
        up: true
        ground: Theme.sidebar
        shown: !entries.atYBeginning
    }
    ScrollSign {
        objectName: "sidebarMoreBelow"
        anchors.bottom: entries.bottom
        width: parent.width
        ground: Theme.sidebar
        shown: !entries.atYEnd
    }
}
