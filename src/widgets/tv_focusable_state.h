/*
 * Turns key, mouse, hover and focus events into one activated() signal and two observable states,
 * isFocused and hovered. An activation key or a completed left click ends in handleTap(), and a
 * click does not move the focus. Gaining focus also reports the tile to FocusNavigator. The
 * private setters emit only on a real change, so repeated events cause no extra notifications.
 */
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace orvanta {

// The behaviour under every focusable tile: focus state and activation.
// TVFocusable.qml draws the highlight on top of it.
class TVFocusableState : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal focusScale READ focusScale WRITE setFocusScale NOTIFY focusScaleChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool isFocused READ isFocused NOTIFY isFocusedChanged)
    // The pointer rests on the tile (and it is enabled).
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)

public:
    explicit TVFocusableState(QQuickItem *parent = nullptr);

    qreal focusScale() const { return m_focusScale; }
    void setFocusScale(qreal scale);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    bool isFocused() const { return m_isFocused; }
    bool hovered() const { return m_hovered; }

    // True for Return, Enter and Select. keyPressEvent() also ignores auto-repeat, so holding a
    // key down activates once.
    static bool isActivationKey(int key);

signals:
    void activated();
    void focusScaleChanged();
    void cornerRadiusChanged();
    void isFocusedChanged();
    void hoveredChanged();

protected:
    void componentComplete() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void handleTap();
    void setFocused(bool focused);
    void setHovered(bool hovered);

    qreal m_focusScale = 1.1;
    qreal m_cornerRadius = 8;
    bool m_isFocused = false;
    // Set by a left press and cleared by release or by losing the mouse grab. A release activates
    // only if this is still set and the pointer is inside the tile.
    bool m_pressed = false;
    bool m_hovered = false;
};

} // namespace orvanta
