import QtQuick
import Orvanta

// Keyword search: for now its title and a way back.
Rectangle {
    id: page
    objectName: "searchPage"
    color: Theme.background

    Row {
        x: Theme.u(30)
        y: Theme.u(30)
        spacing: Theme.u(16)
        TVButton {
            objectName: "backButton"
            kind: TVButton.Icon
            icon: "back"
            iconSize: Theme.u(28)
            onActivate: Navigator.back()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "搜索视频"
            color: Theme.white
            font.bold: true
            font.pixelSize: Theme.text(24)
        }
    }
}
