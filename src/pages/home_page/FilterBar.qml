pragma ComponentBehavior: Bound
import QtQuick
import Orvanta

// Up to four rows of choices narrowing the category: type, year, area, order.
Item {
    id: bar
    required property HomePageState browse

    implicitHeight: box.height + Theme.u(10)
    FocusRegion.name: "filters"
    FocusRegion.rows: true

    Rectangle {
        id: box
        x: Theme.u(10)
        y: Theme.u(5)
        width: bar.width - Theme.u(20)
        height: rows.height + Theme.u(20)
        radius: Theme.u(10)
        color: Theme.white2

        Column {
            id: rows
            x: Theme.u(20)
            y: Theme.u(10)
            width: box.width - Theme.u(40)

            Repeater {
                model: bar.browse.filterRows
                delegate: Item {
                    id: row
                    required property string key
                    required property string label
                    required property var choices
                    required property string current

                    width: rows.width
                    height: choiceList.height + Theme.u(6)

                    Text {
                        id: rowLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.label + "："
                        color: Theme.grey
                        font.pixelSize: Theme.text(14)
                    }
                    ListView {
                        id: choiceList
                        objectName: "filterRow_" + row.key
                        anchors.left: rowLabel.right
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        height: Theme.u(42)
                        orientation: ListView.Horizontal
                        keyNavigationEnabled: false
                        clip: false
                        cacheBuffer: Theme.u(600)
                        boundsBehavior: Flickable.StopAtBounds
                        model: row.choices
                        delegate: Item {
                            id: choice
                            required property var modelData
                            width: chip.width + Theme.u(6)
                            height: choiceList.height

                            ChipButton {
                                id: chip
                                objectName: "filter_" + row.key + "_" + choice.modelData.label
                                x: Theme.u(3)
                                anchors.verticalCenter: parent.verticalCenter
                                focusScale: 1.05
                                text: choice.modelData.label
                                selected: choice.modelData.value === row.current
                                onActivate: bar.browse.chooseFilter(row.key, choice.modelData.value)
                            }
                        }
                    }
                }
            }
        }
    }
}
