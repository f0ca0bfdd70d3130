// The yardstick for bench/startup_ratio.sh: a bare Qt Quick window of the
// program's first size, two lines of CJK text in the program's font, and a
// line on stdout-like stderr once the first frame is on screen.
import QtQuick

Window {
    width: 1280
    height: 720
    visible: true
    color: "black"
    title: "Bare"
    property bool reported: false
    onFrameSwapped: {
        if (reported)
            return
        reported = true
        console.log("First frame")
    }

    Column {
        anchors.centerIn: parent
        spacing: 16
        Text { text: "正在热播"; color: "white"; font.family: "Noto Sans CJK SC"; font.pixelSize: 32 }
        Text { text: "最新电影 最新连续剧"; color: "#B3FFFFFF"; font.family: "Noto Sans CJK SC"; font.pixelSize: 20 }
    }
}
