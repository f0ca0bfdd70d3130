import QtQuick
import QtQuick.Controls

// Shows the screens the navigator opens and closes, with the standard
// transition; which screen and which focus is the navigator's decision.
StackView {
    id: stack

    function pushScreen(url, properties) {
        return stack.push(url, properties)
    }

    function popScreen() {
        return stack.pop()
    }
}
