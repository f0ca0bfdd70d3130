import QtQuick
import Orvanta

// Offers a newer version: its number, what it brings, and its download.
// A click outside does nothing; Back and Escape act as "以后再说".
ModalDialog {
    id: dialog
    objectName: "updateDialog"

    // The offer, made by the version check with the dialog: a dialog
    // without one fails to be made rather than showing empty.
    required property UpdateDialogState updateState

    title: "发现新版本 V" + updateState.version
    onVisibleChanged: updateState.shown = visible

    // However long the description, the title and the buttons stay in the
    // window: it scrolls within half the window's height, by the wheel and
    // by Up and Down.
    Flickable {
        id: descriptionView
        objectName: "updateDescriptionView"
        width: parent.width
        height: Math.min(description.implicitHeight, dialog.height / 2)
        contentWidth: width
        contentHeight: description.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        readonly property real overflow: Math.max(0, contentHeight - height)

        function scrollBy(dy) {
            contentY = Math.max(0, Math.min(overflow, contentY + dy))
        }

        Text {
            id: description
            objectName: "updateDescription"
            width: descriptionView.width
            text: updateState.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.lightGrey
            font.pixelSize: Theme.text(16)
        }
    }

    Keys.onUpPressed: event => {
        event.accepted = descriptionView.overflow > 0
        descriptionView.scrollBy(-descriptionView.height / 3)
    }
    Keys.onDownPressed: event => {
        event.accepted = descriptionView.overflow > 0
        descriptionView.scrollBy(descriptionView.height / 3)
    }

    Item {
        width: parent.width
        height: Theme.u(8)
    }

    Row {
        anchors.right: parent.right
        spacing: Theme.u(16)

        TVButton {
            objectName: "updateLater"
            kind: TVButton.Icon
            text: "以后再说"
            paddingH: Theme.u(16)
            paddingV: Theme.u(12)
            contentColor: Theme.grey
            onActivate: dialog.close()
        }
        TVButton {
            objectName: "updateNow"
            focus: true
            text: "立即更新"
            bold: true
            color: Theme.primary
            radius: Theme.u(Theme.radius)
            paddingH: Theme.u(24)
            onActivate: updateState._startDownload()
        }
    }
}
