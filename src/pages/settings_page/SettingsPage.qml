pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// The catalogue address, 自动连播, and the version and preferences folder
// for support. The address field is the one place that is not a tile: the
// keys that leave it are handled here, and a tile around it lets the focus
// navigator enter it like any other.
Rectangle {
    id: page
    objectName: "settingsPage"
    required property HomePageState browse
    // Left from the field goes back to the sidebar.
    signal leftRequested()
    color: Theme.black

    SettingsPageState {
        id: settings
        objectName: "settingsState"
        onSaved: page.browse.restartForNewAddress()
    }

    function focusField() {
        input.forceActiveFocus(Qt.OtherFocusReason)
    }

    // The field shows the address in use until the user edits it.
    Connections {
        target: settings
        function onAddressChanged() { input.text = settings.address }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.height + 2 * Theme.u(50)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Theme.u(60)
            y: Theme.u(50)
            width: Math.min(page.width - 2 * Theme.u(60), Theme.u(760))
            spacing: 0

            Text {
                text: "设置"
                color: Theme.white
                font.bold: true
                font.pixelSize: Theme.text(32)
            }
            Item { width: 1; height: Theme.u(36) }
            Text {
                text: "片库地址"
                color: Theme.white
                font.bold: true
                font.pixelSize: Theme.text(18)
            }
            Item { width: 1; height: Theme.u(12) }

            TVFocusable {
                id: fieldTile
                objectName: "settingsFieldTile"
                width: column.width
                height: Theme.u(52)
                focusScale: 1.0
                FocusRegion.preferred: true
                // The tile only passes the focus on to the field.
                onActiveFocusChanged: if (activeFocus) page.focusField()
                onActivate: page.focusField()

                Rectangle {
                    width: fieldTile.width
                    height: fieldTile.height
                    radius: Theme.u(Theme.radius)
                    color: settings.addressFixed ? Theme.white5 : Theme.white8
                    border.width: Theme.u(2)
                    border.color: input.activeFocus ? Theme.primary : Theme.white20

                    TextInput {
                        id: input
                        objectName: "settingsAddressField"
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.u(16)
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.u(16)
                        anchors.verticalCenter: parent.verticalCenter
                        clip: true
                        text: settings.address
                        readOnly: settings.addressFixed
                        color: settings.addressFixed ? Theme.grey : Theme.white
                        selectionColor: Theme.primary50
                        selectedTextColor: Theme.white
                        font.pixelSize: Theme.text(17)
                        selectByMouse: true
                        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                        onAccepted: settings.testConnection(text)

                        // Keys the caret did not use leave the field.
                        Keys.priority: Keys.AfterItem
                        Keys.onPressed: event => {
                            switch (event.key) {
                            case Qt.Key_Down:
                                event.accepted = FocusNavigator.focusTile(testButton)
                                break
                            case Qt.Key_Left:
                                page.leftRequested()
                                event.accepted = true
                                break
                            case Qt.Key_Up:
                            case Qt.Key_Right:
                            case Qt.Key_Return:
                            case Qt.Key_Enter:
                                event.accepted = true
                                break
                            default:
                                event.accepted = false
                            }
                        }

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            visible: input.text.length === 0 && input.preeditText.length === 0
                            text: "https://example.com"
                            color: Theme.dimText
                            elide: Text.ElideRight
                            font.pixelSize: input.font.pixelSize
                        }
                    }
                }
            }
            Item { width: 1; height: Theme.u(8) }
            Text {
                objectName: "settingsAddressNote"
                width: column.width
                wrapMode: Text.Wrap
                text: settings.addressFixed
                      ? "地址由环境变量 ORVANTA_API_BASE 指定，此处只读。"
                      : "请求发往该地址下的 /api.php/provide/vod；留空保存即恢复默认地址。"
                color: Theme.dimText
                font.pixelSize: Theme.text(13)
            }
            Item { width: 1; height: Theme.u(16) }
            Row {
                spacing: Theme.u(16)
                TVButton {
                    id: testButton
                    objectName: "settingsTestButton"
                    kind: TVButton.Outline
                    text: "测试连接"
                    textSize: Theme.text(15)
                    paddingH: Theme.u(24)
                    paddingV: Theme.u(10)
                    onActivate: settings.testConnection(input.text)
                }
                TVButton {
                    objectName: "settingsSaveButton"
                    visible: !settings.addressFixed
                    text: "保存"
                    color: Theme.primary
                    textSize: Theme.text(15)
                    paddingH: Theme.u(32)
                    paddingV: Theme.u(10)
                    onActivate: settings.save(input.text)
                }
            }
            Item { width: 1; height: Theme.u(12) }
            Text {
                objectName: "settingsResult"
                width: column.width
                wrapMode: Text.Wrap
                text: settings.result
                textFormat: Text.PlainText
                // An error naming a very long address stays a few lines.
                maximumLineCount: 3
                elide: Text.ElideRight
                color: settings.testing ? Theme.grey : settings.resultOk ? Theme.green : Theme.primary
                font.pixelSize: Theme.text(15)
            }

            Item { width: 1; height: Theme.u(40) }
            Text {
                text: "自动连播"
                color: Theme.white
                font.bold: true
                font.pixelSize: Theme.text(18)
            }
            Item { width: 1; height: Theme.u(6) }
            Text {
                width: column.width
                wrapMode: Text.Wrap
                text: "一集播完后倒数 5 秒，接着播放同一线路的下一集。"
                color: Theme.dimText
                font.pixelSize: Theme.text(13)
            }
            Item { width: 1; height: Theme.u(12) }
            Row {
                spacing: Theme.u(12)
                Repeater {
                    model: [false, true]
                    delegate: ChipButton {
                        required property bool modelData
                        objectName: modelData ? "settingsAutoNextOn" : "settingsAutoNextOff"
                        text: modelData ? "开启" : "关闭"
                        selected: settings.autoNext === modelData
                        textSize: Theme.text(15)
                        paddingH: Theme.u(22)
                        paddingV: Theme.u(8)
                        onActivate: settings.autoNext = modelData
                    }
                }
            }

            Item { width: 1; height: Theme.u(40) }
            Text {
                text: "关于本机"
                color: Theme.white
                font.bold: true
                font.pixelSize: Theme.text(18)
            }
            Item { width: 1; height: Theme.u(10) }
            Text {
                objectName: "settingsVersion"
                text: "程序版本：v" + settings.version
                color: Theme.bodyText
                font.pixelSize: Theme.text(15)
            }
            Item { width: 1; height: Theme.u(6) }
            Text {
                objectName: "settingsFolder"
                width: column.width
                wrapMode: Text.WrapAnywhere
                text: "设置文件夹：" + settings.preferencesFolder
                textFormat: Text.PlainText
                color: Theme.bodyText
                font.pixelSize: Theme.text(15)
            }
        }
    }
}
