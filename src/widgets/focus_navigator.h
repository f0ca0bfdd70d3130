#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvanta {

class TVFocusableState;

// Moves the keyboard focus between tiles: arrows go to the nearest tile in
// that direction, Tab and Shift+Tab follow reading order, and a tile that
// takes focus inside a scrolling list is scrolled into view.
class FocusNavigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Direction { Left, Right, Up, Down };
    Q_ENUM(Direction)

    static FocusNavigator *instance();
    static FocusNavigator *create(QQmlEngine *, QJSEngine *);

    // Handles arrow keys, Tab and Shift+Tab among the tiles under scope (the
    // top screen or an open dialog). Returns whether the key was used.
    Q_INVOKABLE bool handleKey(QQuickItem *scope, int key, int modifiers = 0);
    Q_INVOKABLE bool move(QQuickItem *scope, Direction direction);
    // Gives focus to a tile and scrolls every list around it to show it.
    // While a trap is set, a tile outside it is refused.
    Q_INVOKABLE bool focusTile(QQuickItem *tile);
    Q_INVOKABLE void ensureVisible(QQuickItem *item, bool animated = true);

    // A modal dialog that holds the focus: while it is set, every search
    // for tiles looks under it alone, whatever scope the caller names.
    void setTrap(QQuickItem *trap) { m_trap = trap; }
    QQuickItem *trap() const { return m_trap; }

    // Tiles under scope that can take focus, in reading order.
    static QList<TVFocusableState *> tiles(QQuickItem *scope);
    // A tile's place on screen, without its own focus scale.
    static QRectF sceneRect(QQuickItem *item);
    // Index of the best candidate for a move from current, or -1. Candidates
    // are in reading order, which breaks ties.
    static int pick(const QRectF &current, const QList<QRectF> &candidates, Direction direction);

private:
    explicit FocusNavigator(QObject *parent = nullptr) : QObject(parent) {}
    QQuickItem *searchScope(QQuickItem *scope) const;

    QPointer<QQuickItem> m_trap;
};

} // namespace orvanta
