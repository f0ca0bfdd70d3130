pragma Singleton
import QtQuick

// The program-wide palette and font choices.
QtObject {
    readonly property color primary: "#F44336"
    readonly property color background: "#000000"
    readonly property color bodyText: "#B3FFFFFF"
    readonly property color amber: "#FFC107"
    readonly property color grey: "#9E9E9E"
    readonly property color sidebar: "#151515"
    readonly property color cardBox: "#212121"
    readonly property string iconFont: "Material Icons"
}
