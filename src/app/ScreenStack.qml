import QtQuick
import Orvanta

// Shows the screens the navigator opens and closes: makes each one over the
// screen it covers, slides it in, and slides it away again. Which screen and
// which focus is the navigator's decision. Its first child is the screen at
// the bottom, which never leaves.
Item {
    id: stack

    // The slide in progress: entering comes to rest, leaving goes away
    // (hidden when covered, destroyed when closed).
    property Item entering: null
    property Item leaving: null
    property bool closing: false

    function place(screen) {
        screen.width = Qt.binding(() => stack.width)
        screen.height = Qt.binding(() => stack.height)
    }

    // Ends a slide still running where it would have ended, so that the
    // next one starts from rest. (Written without local variables: Qt 6.4's
    // qmlcachegen crashes on a property set through one.)
    function settle() {
        slide.stop()
        if (stack.entering) {
            stack.entering.x = 0
            stack.entering.opacity = 1
        }
        if (stack.leaving && stack.closing) {
            stack.leaving.destroy()
        } else if (stack.leaving) {
            stack.leaving.visible = false
            stack.leaving.x = 0
            stack.leaving.opacity = 1
        }
        stack.entering = null
        stack.leaving = null
        Navigator.transitionFinished()
    }

    function run(enteringItem, leavingItem, close) {
        stack.entering = enteringItem
        stack.leaving = leavingItem
        stack.closing = close
        const half = stack.width / 2
        enterX.target = enteringItem
        enterOpacity.target = enteringItem
        enterX.from = close ? -half : half
        exitX.target = leavingItem
        exitOpacity.target = leavingItem
        exitX.to = close ? half : -half
        if (enteringItem) {
            enteringItem.x = enterX.from
            enteringItem.opacity = 0
            enteringItem.visible = true
        }
        // A player cuts in and out at once, as players do: its first frames
        // are its video's, not a slide's. The navigator hears of the end
        // after its request, as it would of a slide's.
        if ((enteringItem && enteringItem.cutsIn === true) || (leavingItem && leavingItem.cutsIn === true)) {
            if (enteringItem) {
                enteringItem.x = 0
                enteringItem.opacity = 1
            }
            Qt.callLater(stack.settle)
            return
        }
        slide.start()
    }

    // A screen that cannot be made is a fault in the program: shown by default.
    LoggingCategory {
        id: screensLog
        name: "orvanta.navigation"
        defaultLogLevel: LoggingCategory.Warning
    }

    Connections {
        target: Navigator
        // Each stack carries out what concerns its own screens.
        function onPushRequested(url, properties, covered) {
            if (!covered || covered.parent !== stack)
                return
            if (slide.running || stack.entering || stack.leaving)
                stack.settle()
            const component = Qt.createComponent(url)
            if (component.status !== Component.Ready) {
                console.warn(screensLog, component.errorString())
                return
            }
            const screen = component.createObject(stack, properties)
            if (!screen)
                return
            stack.place(screen)
            Navigator.screenMade(screen)
            stack.run(screen, covered, false)
        }
        function onPopRequested(leavingItem, uncovered) {
            if (!leavingItem || leavingItem.parent !== stack)
                return
            if (slide.running || stack.entering || stack.leaving)
                stack.settle()
            stack.run(uncovered, leavingItem, true)
        }
    }

    ParallelAnimation {
        id: slide
        NumberAnimation { id: enterX; property: "x"; to: 0; duration: 200; easing.type: Easing.OutCubic }
        NumberAnimation { id: enterOpacity; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
        NumberAnimation { id: exitX; property: "x"; from: 0; duration: 200; easing.type: Easing.OutCubic }
        NumberAnimation { id: exitOpacity; property: "opacity"; from: 1; to: 0; duration: 200; easing.type: Easing.OutCubic }
        onFinished: stack.settle()
    }

    // Clicks and the wheel wait while a screen slides, so that nothing half
    // gone can be activated.
    MouseArea {
        anchors.fill: parent
        z: 1
        enabled: Navigator.busy
        acceptedButtons: Qt.AllButtons
        cursorShape: undefined
        onWheel: wheel => wheel.accepted = true
    }
}
