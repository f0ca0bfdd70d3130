import QtQuick
import Orvanta

// Previous and next page around the page count.
Item {
    id: buttons
    required property HomePageState browse

    implicitHeight: row.height + 80

    component PageButton: TVFocusable {
        id: button
        property string label
        property bool available
        width: box.width
        height: box.height
        Rectangle {
            id: box
            width: text.implicitWidth + 60
            height: text.implicitHeight + 24
            radius: 8
            color: button.available ? "#1AFFFFFF" : "transparent"
            border.width: 1
            border.color: button.available ? "#4DFFFFFF" : "#1AFFFFFF"
            Text {
                id: text
                anchors.centerIn: parent
                text: button.label
                color: button.available ? "white" : Theme.grey
                font.pixelSize: 16
            }
        }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 20
        PageButton {
            objectName: "previousPage"
            label: "上一页"
            available: buttons.browse.hasPreviousPage
            anchors.verticalCenter: parent.verticalCenter
            onActivate: buttons.browse.previousPage()
        }
        Text {
            objectName: "pageText"
            anchors.verticalCenter: parent.verticalCenter
            text: buttons.browse.pageText
            color: Theme.grey
            font.pixelSize: 18
        }
        PageButton {
            objectName: "nextPage"
            label: "下一页"
            available: buttons.browse.hasNextPage
            anchors.verticalCenter: parent.verticalCenter
            onActivate: buttons.browse.nextPage()
        }
    }
}
