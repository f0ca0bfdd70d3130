import QtQuick
import Orvanta

// Previous and next page around the page count.
Item {
    id: buttons
    required property HomePageState browse

    implicitHeight: row.height + Theme.u(80)

    component PageButton: TVButton {
        property bool available
        // The arrows skip a button with no page behind it; one that loses its
        // page while focused keeps the focus until it moves on.
        enabled: available || activeFocus
        color: available ? Theme.white10 : Theme.clear
        borderColor: available ? Theme.white30 : Theme.white10
        contentColor: available ? Theme.white : Theme.grey
        anchors.verticalCenter: parent.verticalCenter
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Theme.u(20)
        PageButton {
            objectName: "previousPage"
            text: "上一页"
            available: buttons.browse.hasPreviousPage
            onActivate: buttons.browse.previousPage()
        }
        Text {
            objectName: "pageText"
            anchors.verticalCenter: parent.verticalCenter
            text: buttons.browse.pageText
            color: Theme.grey
            font.pixelSize: Theme.text(18)
        }
        PageButton {
            objectName: "nextPage"
            text: "下一页"
            available: buttons.browse.hasNextPage
            onActivate: buttons.browse.nextPage()
        }
    }
}
