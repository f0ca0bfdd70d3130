pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// Up to four rows of choices narrowing the category: type, year, area, order.
Item {
    id: bar
    required property HomePageState browse

    implicitHeight: box.height + 10

    Rectangle {
        id: box
        x: 10
        y: 5
        width: bar.width - 20
        height: rows.height + 20
        radius: 10
        color: "#05FFFFFF"

        Column {
            id: rows
            x: 20
            y: 10
            width: box.width - 40

            Repeater {
                model: bar.browse.filterRows
                delegate: Item {
                    id: row
                    required property string key
                    required property string label
                    required property var choices
                    required property string current

                    width: rows.width
                    height: choiceList.height + 6

                    Text {
                        id: rowLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.label + "："
                        color: Theme.grey
                        font.pixelSize: 14
                    }
                    ListView {
                        id: choiceList
                        objectName: "filterRow_" + row.key
                        anchors.left: rowLabel.right
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        height: 40
                        orientation: ListView.Horizontal
                        keyNavigationEnabled: false
                        clip: false
                        cacheBuffer: 600
                        boundsBehavior: Flickable.StopAtBounds
                        model: row.choices
                        delegate: Item {
                            id: choice
                            required property var modelData
                            readonly property bool isCurrent: modelData.value === row.current
                            width: pill.width + 6
                            height: choiceList.height

                            TVFocusable {
                                objectName: "filter_" + row.key + "_" + choice.modelData.label
                                x: 3
                                anchors.verticalCenter: parent.verticalCenter
                                width: pill.width
                                height: pill.height
                                focusScale: 1.05
                                onActivate: bar.browse.chooseFilter(row.key, choice.modelData.value)
                                Rectangle {
                                    id: pill
                                    width: pillText.implicitWidth + 24
                                    height: pillText.implicitHeight + 12
                                    radius: 15
                                    color: choice.isCurrent ? Theme.primary : "#339E9E9E"
                                    Text {
                                        id: pillText
                                        anchors.centerIn: parent
                                        text: choice.modelData.label
                                        color: choice.isCurrent ? "white" : Theme.bodyText
                                        font.pixelSize: 13
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
