// A second yardstick for bench/home_cache_start.sh: the bare window of
// bench/bare_window.qml with what the home section's first frame shows at
// 1280x720, drawn with plain Qt Quick items and no program behind them: a
// sidebar of eight entries, the featured block (name, score, facts, two
// lines of synopsis, two buttons) over a shade, and the first row's heading
// and four cards (their pictures are not in yet then). What it costs over the bare window is what drawing that
// content costs the toolkit and the software renderer.
import QtQuick

Window {
    width: 1280
    height: 720
    visible: true
    color: "black"
    title: "Bare home"
    property bool reported: false
    onFrameSwapped: {
        if (reported)
            return
        reported = true
        console.log("First frame")
    }
    readonly property string face: "Noto Sans CJK SC"

    Rectangle {
        x: 130
        width: parent.width - 130
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "black" }
            GradientStop { position: 0.5; color: "#CC000000" }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }
    Rectangle {
        width: 130
        height: parent.height
        color: "#141414"
        Column {
            y: 120
            x: 10
            spacing: 20
            Repeater {
                model: ["首页", "电影", "连续剧", "综艺", "动漫", "搜索", "历史", "关于"]
                delegate: Column {
                    required property string modelData
                    width: 110
                    Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 20; height: 20; radius: 4; color: "#9E9E9E" }
                    Text { anchors.horizontalCenter: parent.horizontalCenter; text: parent.modelData; color: "#B3FFFFFF"; font.family: face; font.pixelSize: 13 }
                }
            }
        }
    }
    Column {
        x: 160
        y: 130
        spacing: 15
        Text { text: "冰川奇遇记"; color: "white"; font.family: face; font.pixelSize: 60; font.weight: Font.Black }
        Row {
            spacing: 15
            Rectangle {
                width: 40; height: 28; radius: 4; color: "#FFC107"
                Text { anchors.centerIn: parent; text: "7.5"; font.bold: true; font.family: face; font.pixelSize: 14 }
            }
            Text { text: "2027 | 香港 | HD"; color: "#B3FFFFFF"; font.family: face; font.pixelSize: 18 }
        }
        Text {
            width: 600
            wrapMode: Text.Wrap
            lineHeight: 1.5
            text: "繁华都市的天才少女发现自己能听见别人的心声。为了揭开真相，主人公不得不面对内心深处的恐惧。真相远比想象中复杂。"
            color: "#B3FFFFFF"
            font.family: face
            font.pixelSize: 16
        }
        Row {
            spacing: 20
            Rectangle {
                width: 198; height: 58; radius: 8; color: "white"
                Text { anchors.centerIn: parent; text: "立即播放"; font.bold: true; font.family: face; font.pixelSize: 20 }
            }
            Rectangle {
                width: 174; height: 58; radius: 8; color: "transparent"; border.color: "white"
                Text { anchors.centerIn: parent; text: "详情介绍"; color: "white"; font.family: face; font.pixelSize: 20 }
            }
        }
    }
    Text { x: 160; y: 535; text: "正在热播"; color: "white"; font.bold: true; font.family: face; font.pixelSize: 24 }
    Row {
        x: 160
        y: 584
        spacing: 20
        Repeater {
            model: ["冰川奇遇记", "赤焰纪元", "野火突围", "迷城探员"]
            delegate: Rectangle {
                required property string modelData
                width: 280; height: 220; radius: 8; color: "#212121"
                Text { anchors.bottom: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter; text: "HD 中字"; color: "#FFC107"; font.bold: true; font.family: face; font.pixelSize: 14 }
            }
        }
    }
}
