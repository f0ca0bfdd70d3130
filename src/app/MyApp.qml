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

    Material.theme: Material.Dark
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.foreground: Theme.bodyText
    Material.background: Theme.background

    ScreenStack {
        id: screens
        objectName: "screens"
        anchors.fill: parent
        initialItem: HomePage {}
    }
}
