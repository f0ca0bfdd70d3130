import QtQuick
import Orvanta

// The site's name, version and address; nothing here takes focus.
Rectangle {
    id: about
    required property HomePageState browse
    color: "black"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 600)

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: logo.status === Image.Error ? 120 : 400
            height: logo.status === Image.Error ? 120 : logo.height
            Image {
                id: logo
                width: 400
                source: "qrc:/assets/images/logo.png"
                fillMode: Image.PreserveAspectFit
                visible: status !== Image.Error
            }
            Rectangle {
                visible: logo.status === Image.Error
                width: 120
                height: 120
                radius: 20
                color: Theme.primary
                Text {
                    anchors.centerIn: parent
                    text: "M"
                    color: "white"
                    font.bold: true
                    font.pixelSize: 80
                }
            }
        }
        Item { width: 1; height: 40 }
        Text {
            objectName: "aboutName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: about.browse.siteInfo.name
            color: "white"
            font.bold: true
            font.pixelSize: 36
        }
        Item { width: 1; height: 10 }
        Text {
            objectName: "aboutVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "版本号：v" + about.browse.siteInfo.version
            color: Theme.grey
            font.pixelSize: 18
        }
        Item { width: 1; height: 40 }
        Rectangle {
            objectName: "aboutSite"
            visible: String(about.browse.siteInfo.site).length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: siteColumn.implicitWidth + 60
            height: siteColumn.implicitHeight + 30
            radius: 10
            color: "#0DFFFFFF"
            border.color: "#1AFFFFFF"
            border.width: 1
            Column {
                id: siteColumn
                anchors.centerIn: parent
                spacing: 5
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "官方网址"
                    color: Theme.grey
                    font.pixelSize: 14
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: about.browse.siteInfo.site
                    color: Theme.primary
                    font.bold: true
                    font.pixelSize: 24
                }
            }
        }
        Item { width: 1; height: 60 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "© 2026 Orvanta. All rights reserved."
            color: "#3DFFFFFF"
            font.pixelSize: 12
        }
    }
}
