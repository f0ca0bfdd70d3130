import QtQuick
import Qt5Compat.GraphicalEffects
import Orvanta

// Shown whenever start-up failed or timed out; the one button starts again.
Rectangle {
    id: errorPage
    required property HomePageState browse
    color: "black"

    Column {
        anchors.centerIn: parent

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cloudOff"
            size: 80
            color: "#3DFFFFFF"
        }
        Item { width: 1; height: 20 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "网络连接困难"
            color: "white"
            font.bold: true
            font.pixelSize: 24
        }
        Item { width: 1; height: 10 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "连接 API 服务器超时，请检查您的网络设置"
            color: "#8AFFFFFF"
            font.pixelSize: 16
        }
        Item { width: 1; height: 40 }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: pill.width
            height: pill.height
            // The pill's red shadow, 5 below and blurred by 10.
            RectangularGlow {
                y: 5
                width: pill.width
                height: pill.height
                glowRadius: 10
                spread: 0
                cornerRadius: 30 + glowRadius
                color: "#4DF44336"
            }
            TVFocusable {
                id: retry
                objectName: "retryButton"
                width: pill.width
                height: pill.height
                cornerRadius: 30
                onActivate: errorPage.browse.initData()

                Rectangle {
                    id: pill
                    width: retryRow.implicitWidth + 80
                    height: retryRow.implicitHeight + 30
                    radius: 30
                    color: Theme.primary
                    Row {
                        id: retryRow
                        anchors.centerIn: parent
                        spacing: 10
                        MaterialIcon { name: "refresh"; size: 24; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "立即重试"
                            color: "white"
                            font.bold: true
                            font.pixelSize: 18
                        }
                    }
                }
            }
        }
    }
}
