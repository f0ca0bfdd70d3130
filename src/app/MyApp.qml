import QtQuick
import Orvanta

// Qt Quick Controls stay out of the first frame: the player's controls load
// them, a moment after it.
Window {
    id: root
    title: "Orvanta"
    width: 1280
    height: 720
    minimumWidth: 800
    minimumHeight: 450
    visible: true
    color: Theme.background

    Binding {
        target: Theme
        property: "windowHeight"
        value: root.height
    }

    // Keys no tile used arrive here; the navigator decides what they do.
    Item {
        id: keys
        anchors.fill: parent
        focus: true

        Keys.onPressed: event => event.accepted = Navigator.handleKey(event.key, event.modifiers, event.isAutoRepeat)

        ScreenStack {
            id: screens
            objectName: "screens"
            anchors.fill: parent

            HomePage {
                id: home
                width: screens.width
                height: screens.height
            }
        }

        // Open dialogs, above every screen.
        Item {
            id: overlays
            objectName: "overlays"
            anchors.fill: parent
        }
    }

    // A transient message at the bottom, above every screen and dialog; it
    // takes no keys and no clicks.
    Rectangle {
        id: message
        objectName: "transientMessage"
        property alias text: messageText.text
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.u(48)
        width: Math.min(messageText.implicitWidth + Theme.u(48), parent.width - Theme.u(48))
        height: messageText.implicitHeight + Theme.u(24)
        radius: Theme.u(Theme.radius)
        color: Theme.black90
        border.color: Theme.white20
        border.width: Math.max(1, Theme.u(1))
        visible: false

        Text {
            id: messageText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, message.width - Theme.u(48))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.white
            font.pixelSize: Theme.text(16)
        }
        Timer {
            id: messageTimer
            onTriggered: message.visible = false
        }
        Connections {
            target: Messages
            function onShown(text, durationMs) {
                message.text = text
                message.visible = true
                messageTimer.interval = durationMs
                messageTimer.restart()
            }
        }
    }

    // Under everything: the back button reaches it past the tiles, which
    // take the left button only, and it hides no tile's cursor.
    MouseArea {
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.BackButton
        cursorShape: undefined
        onClicked: Navigator.back()
    }

    Component.onCompleted: Navigator.attach(home, overlays, keys)
}
