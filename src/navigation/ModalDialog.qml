import QtQuick
import Orvanta

// A dialog over every screen. While it is open the navigator keeps the keys
// and the focus in it and its scrim stops every click, so nothing under it
// reacts; closing gives the focus back to where it was. Items declared
// inside go into its panel, under the title. Back closes it.
FocusScope {
    id: dialog
    property string title
    property real panelWidth: Theme.u(450)
    property real padding: Theme.u(24)
    readonly property alias panel: panel
    default property alias content: body.data
    signal closed()

    function open() {
        Navigator.openModal(dialog)
    }
    function close() {
        if (!dialog.visible)
            return
        Navigator.closeModal(dialog)
        dialog.closed()
    }
    ScreenEvents.onBackRequested: event => {
        dialog.close()
        event.accepted = true
    }

    visible: false
    anchors.fill: parent

    // Nothing under the dialog takes a click, a wheel or the pointer's
    // hover; the mouse's back button goes on to close it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons & ~Qt.BackButton
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.black60
    }
    Rectangle {
        id: panel
        objectName: "dialogPanel"
        anchors.centerIn: parent
        width: Math.min(dialog.panelWidth, dialog.width - 2 * dialog.padding)
        height: column.implicitHeight + 2 * dialog.padding
        radius: Theme.u(16)
        color: Theme.dialog

        Column {
            id: column
            x: dialog.padding
            y: dialog.padding
            width: panel.width - 2 * dialog.padding
            spacing: Theme.u(16)
            Text {
                width: parent.width
                visible: dialog.title.length > 0
                text: dialog.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.white
                font.bold: true
                font.pixelSize: Theme.text(22)
            }
            Column {
                id: body
                width: parent.width
                spacing: Theme.u(16)
            }
        }
    }
}
