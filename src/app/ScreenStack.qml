import QtQuick
import QtQuick.Controls

// Full-window screens over the browse screen, which never leaves the bottom.
StackView {
    id: stack

    function open(component, properties) {
        return stack.push(component, properties || {})
    }
    function closeTop() {
        if (stack.depth > 1)
            stack.pop()
    }
}
