import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvanta

ApplicationWindow {
    id: root
    title: "Orvanta"
    width: 1280
    height: 720
    minimumWidth: 800
    minimumHeight: 450
    visible: true
    color: Theme.background
    locale: Qt.locale("en_US")

    Material.theme: Material.Dark
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.foreground: Theme.bodyText
    Material.background: Theme.background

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

        Keys.onPressed: event => event.accepted = Navigator.handleKey(event.key, event.modifiers)

        ScreenStack {
            id: screens
            objectName: "screens"
            anchors.fill: parent
            initialItem: HomePage {}
        }

        // Open dialogs, above every screen.
        Item {
            id: overlays
            objectName: "overlays"
            anchors.fill: parent
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: Navigator.back()
    }

    Component.onCompleted: Navigator.attach(screens, overlays, keys)
}
