import QtQuick
import Orvanta

Rectangle {
    id: page
    property string videoId
    color: "black"
}
