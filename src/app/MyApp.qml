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

    function isTextInput(item) {
        return item !== null && item.hasOwnProperty("cursorPosition")
    }

    // Keys no tile used arrive here: back keys close the top screen, the rest
    // move the focus among the top screen's tiles.
    Item {
        id: keys
        anchors.fill: parent
        focus: true

        Keys.onPressed: event => {
            const back = event.key === Qt.Key_Escape || event.key === Qt.Key_Back
                || (event.key === Qt.Key_Backspace && !root.isTextInput(root.activeFocusItem))
            if (back) {
                event.accepted = screens.closeTop()
                return
            }
            event.accepted = FocusNavigator.handleKey(screens.currentItem, event.key, event.modifiers)
        }

        ScreenStack {
            id: screens
            objectName: "screens"
            anchors.fill: parent
            initialItem: HomePage {
                onOpenTitle: vodId => screens.openDetail(vodId)
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: screens.closeTop()
    }
}
