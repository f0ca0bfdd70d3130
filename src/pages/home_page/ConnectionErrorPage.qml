import QtQuick
import Orvanta

// Shown when start-up failed or timed out, or the content could not be
// loaded; the first button asks again for what failed, the second opens the
// settings, where another catalogue address can be given.
Rectangle {
    id: errorPage
    required property HomePageState browse
    readonly property Item retryButton: retry
    color: Theme.black

    Column {
        anchors.centerIn: parent

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cloudOff"
            size: Theme.u(80)
            color: Theme.faintText
        }
        Item { width: 1; height: Theme.u(20) }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "网络连接困难"
            color: Theme.white
            font.bold: true
            font.pixelSize: Theme.text(24)
        }
        Item { width: 1; height: Theme.u(10) }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "连接 API 服务器超时，请检查您的网络设置"
            color: Theme.dimText
            font.pixelSize: Theme.text(16)
        }
        Item { width: 1; height: Theme.u(40) }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.u(20)
            TVButton {
                id: retry
                objectName: "retryButton"
                // Coming from the sidebar lands here, not on 设置.
                FocusRegion.preferred: true
                cornerRadius: Theme.u(30)
                color: Theme.primary
                shadowColor: Theme.primary30
                icon: "refresh"
                iconSize: Theme.u(24)
                text: "立即重试"
                textSize: Theme.text(18)
                bold: true
                spacing: Theme.u(10)
                paddingH: Theme.u(40)
                paddingV: Theme.u(15)
                onActivate: errorPage.browse.retry()
            }
            TVButton {
                objectName: "errorSettingsButton"
                anchors.verticalCenter: retry.verticalCenter
                kind: TVButton.Outline
                cornerRadius: Theme.u(30)
                icon: "settings"
                iconSize: Theme.u(22)
                text: "设置"
                textSize: Theme.text(18)
                spacing: Theme.u(10)
                paddingH: Theme.u(30)
                paddingV: Theme.u(13)
                onActivate: errorPage.browse.openSettings()
            }
        }
    }
}
