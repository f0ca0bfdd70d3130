import QtQuick
import Orvanta

Rectangle {
    objectName: "homePage"
    color: Theme.background
}
