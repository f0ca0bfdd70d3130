import QtQuick
import Orvanta

// The site's name, version and address; nothing here takes focus.
Rectangle {
    id: about
    required property HomePageState browse
    color: Theme.black

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - Theme.u(40), Theme.u(600))

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: logo.status === Image.Error ? Theme.u(120) : Theme.u(400)
            height: logo.status === Image.Error ? Theme.u(120) : logo.height
            Image {
                id: logo
                width: Theme.u(400)
                // Asked for once the page shows: the page is built hidden at
                // start-up, when a decoding thread could not start before
                // libmpv is in.
                source: about.visible ? "image://own/logo.png" : ""
                fillMode: Image.PreserveAspectFit
                // Decoded off the UI thread.
                asynchronous: true
                visible: status !== Image.Error
            }
            Rectangle {
                visible: logo.status === Image.Error
                width: Theme.u(120)
                height: Theme.u(120)
                radius: Theme.u(20)
                color: Theme.primary
                Text {
                    anchors.centerIn: parent
                    text: "M"
                    color: Theme.white
                    font.bold: true
                    font.pixelSize: Theme.text(80)
                }
            }
        }
        Item { width: 1; height: Theme.u(40) }
        Text {
            objectName: "aboutName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: about.browse.siteInfo.name
            textFormat: Text.PlainText
            color: Theme.white
            font.bold: true
            font.pixelSize: Theme.text(36)
        }
        Item { width: 1; height: Theme.u(10) }
        Text {
            objectName: "aboutVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "版本号：v" + about.browse.siteInfo.version
            textFormat: Text.PlainText
            color: Theme.grey
            font.pixelSize: Theme.text(18)
        }
        Item { width: 1; height: Theme.u(40) }
        Rectangle {
            objectName: "aboutSite"
            visible: String(about.browse.siteInfo.site).length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: siteColumn.implicitWidth + Theme.u(60)
            height: siteColumn.implicitHeight + Theme.u(30)
            radius: Theme.u(10)
            color: Theme.white5
            border.color: Theme.white10
            border.width: Math.max(1, Theme.u(1))
            Column {
                id: siteColumn
                anchors.centerIn: parent
                spacing: Theme.u(5)
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "官方网址"
                    color: Theme.grey
                    font.pixelSize: Theme.text(14)
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: about.browse.siteInfo.site
                    textFormat: Text.PlainText
                    color: Theme.primary
                    font.bold: true
                    font.pixelSize: Theme.text(24)
                }
            }
        }
        Item { width: 1; height: Theme.u(60) }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "© 2026 Orvanta. All rights reserved."
            color: Theme.dimText
            font.pixelSize: Theme.text(12)
        }
    }
}
