#include "tv_focusable_state.h"

#include "focus_navigator.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

namespace orvanta {

TVFocusableState::TVFocusableState(QQuickItem *parent) : QQuickItem(parent)
{
    // Focus only ever arrives from the navigator or Tab; a click activates
    // without taking it.
    setFlag(ItemIsFocusScope, false);
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(false);
    // Whatever can be clicked says so under the pointer.
    setAcceptHoverEvents(true);
}

void TVFocusableState::componentComplete()
{
    QQuickItem::componentComplete();
    // Set once the tile is in its tree, so its ancestors know to look for it.
#if QT_CONFIG(cursor)
    if (isEnabled())
        setCursor(QCursor(Qt::PointingHandCursor));
#endif
}

void TVFocusableState::setFocusScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_focusScale))
        return;
    m_focusScale = scale;
    emit focusScaleChanged();
}

void TVFocusableState::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_cornerRadius))
        return;
    m_cornerRadius = radius;
    emit cornerRadiusChanged();
}

bool TVFocusableState::isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
}

void TVFocusableState::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat() && isActivationKey(event->key())) {
        event->accept();
        handleTap();
        return;
    }
    event->ignore();
}

void TVFocusableState::mousePressEvent(QMouseEvent *event)
{
    // A tile with pointer handlers is offered every button: the back
    // button goes on to the window's own handler.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    event->accept();
}

void TVFocusableState::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool inside = contains(event->position());
    const bool wasPressed = m_pressed;
    m_pressed = false;
    event->accept();
    if (wasPressed && inside)
        handleTap();
}

void TVFocusableState::mouseUngrabEvent()
{
    m_pressed = false; // a list that starts flicking takes the press away
}

void TVFocusableState::hoverEnterEvent(QHoverEvent *event)
{
    // Qt brings hover to a disabled item too: it is no button then.
    setHovered(isEnabled());
    event->accept();
}

void TVFocusableState::hoverLeaveEvent(QHoverEvent *event)
{
    setHovered(false);
    event->accept();
}

void TVFocusableState::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // A disabled or hidden tile gets no leave event: it is no longer hovered,
    // and a disabled one is not pointed at as clickable.
    if (change == ItemEnabledHasChanged || change == ItemVisibleHasChanged) {
        if (!isEnabled() || !isVisible())
            setHovered(false);
#if QT_CONFIG(cursor)
        if (change == ItemEnabledHasChanged) {
            if (isEnabled())
                setCursor(QCursor(Qt::PointingHandCursor));
            else
                unsetCursor();
        }
#endif
    }
}

void TVFocusableState::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    setFocused(true);
    FocusNavigator::instance()->noteFocused(this);
}

void TVFocusableState::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    setFocused(false);
}

void TVFocusableState::setFocused(bool focused)
{
    if (focused == m_isFocused)
        return;
    m_isFocused = focused;
    emit isFocusedChanged();
}

void TVFocusableState::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
}

void TVFocusableState::handleTap()
{
    emit activated();
}

} // namespace orvanta
