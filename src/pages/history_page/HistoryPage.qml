import QtQuick
import Orvanta

// The watch history: for now its title and a way back.
Rectangle {
    id: page
    objectName: "historyPage"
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
            text: "观看历史"
            color: Theme.white
            font.bold: true
            font.pixelSize: Theme.text(24)
        }
    }
}
