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
                    height: choiceFlow.height + Theme.u(6)

                    Text {
                        id: rowLabel
                        objectName: "filterLabel_" + row.key
                        // Level with the first line of chips.
                        y: Theme.u(3) + (Theme.u(42) - height) / 2
                        text: row.label + "："
                        color: Theme.grey
                        font.pixelSize: Theme.text(14)
                    }
                    // Chips wrap onto more lines rather than slide under the
                    // label or out of sight: every choice stays in view.
                    Flow {
                        id: choiceFlow
                        objectName: "filterRow_" + row.key
                        anchors.left: rowLabel.right
                        anchors.right: parent.right
                        y: Theme.u(3)
                        Repeater {
                            model: row.choices
                            delegate: Item {
                                id: choice
                                required property var modelData
                                width: Math.min(chip.implicitWidth, choiceFlow.width) + Theme.u(6)
                                height: Theme.u(42)

                                ChipButton {
                                    id: chip
                                    objectName: "filter_" + row.key + "_" + choice.modelData.label
                                    x: Theme.u(3)
                                    width: choice.width - Theme.u(6)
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
}
