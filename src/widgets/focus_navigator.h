#pragma once

#include "focus_geometry.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

class QJSEngine;
class QQmlEngine;
class QQuickWindow;

namespace orvanta {

class TVFocusableState;

// A part of a screen that keeps its own focus: the sidebar, the filter bar,
// the content. Declared on an item in QML:
//   FocusRegion.name: "sidebar"   tiles under the item belong to the region
//   FocusRegion.rows: true        Up and Down go row by row (chips, cards)
//   FocusRegion.preferred: true   on a tile: the one to enter on (the
//                                 section being shown)
// The nearest named ancestor of a tile is its region.
class FocusRegion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FocusRegion is set as an attached property")
    QML_ATTACHED(FocusRegion)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(bool preferred READ preferred WRITE setPreferred NOTIFY preferredChanged)
    Q_PROPERTY(QQuickItem *lastTile READ lastTile NOTIFY lastTileChanged)

public:
    explicit FocusRegion(QObject *parent = nullptr) : QObject(parent) {}
    static FocusRegion *qmlAttachedProperties(QObject *object) { return new FocusRegion(object); }
    // The region an item was declared as, or null.
    static FocusRegion *of(QObject *item);

    QString name() const { return m_name; }
    void setName(const QString &name);
    bool rows() const { return m_rows; }
    void setRows(bool rows);
    bool preferred() const { return m_preferred; }
    void setPreferred(bool preferred);
    // The tile of this region that had the focus last.
    QQuickItem *lastTile() const { return m_lastTile; }
    void setLastTile(QQuickItem *tile);
    // The region the focus came from when it last entered this one.
    FocusRegion *cameFrom() const { return m_cameFrom; }
    void setCameFrom(FocusRegion *region) { m_cameFrom = region; }

signals:
    void nameChanged();
    void rowsChanged();
    void preferredChanged();
    void lastTileChanged();

private:
    QString m_name;
    bool m_rows = false;
    bool m_preferred = false;
    QPointer<QQuickItem> m_lastTile;
    QPointer<FocusRegion> m_cameFrom;
};

// A tile and its place while a move is worked out.
struct FocusTile
{
    TVFocusableState *item;
    QRectF rect;
    FocusRegion *region;
};

// Every other tile of the scope, and the focused tile's place and region.
struct FocusLayout
{
    QList<FocusTile> others;
    QRectF from;
    FocusRegion *region = nullptr;
};

// Moves the keyboard focus between tiles: arrows go to the nearest tile in
// that direction, Tab and Shift+Tab follow reading order, and a tile that
// takes focus inside a scrolling list is scrolled into view.
//
// Regions (FocusRegion) come first: an arrow moves inside the focused
// tile's region (row by row where it has rows); only at its edge does it
// leave, and then only to a region that lies beyond that edge, entering it
// on its preferred tile, else back on the tile the focus came from, else
// (Up and Down into rows) at its nearest row, else on the tile it had last.
// With no region beyond, the key does nothing. A held arrow moves at most once per
// drawn frame and scrolls without animation, so nothing moves on after the
// key is let go.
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
    // autoRepeat: the key is held and this is the platform's repeat.
    Q_INVOKABLE bool handleKey(QQuickItem *scope, int key, int modifiers = 0, bool autoRepeat = false);
    Q_INVOKABLE bool move(QQuickItem *scope, Direction direction, bool animated = true);
    // Gives focus to a tile and scrolls every list around it to show it.
    // While a trap is set, a tile outside it is refused.
    Q_INVOKABLE bool focusTile(QQuickItem *tile, bool animated = true);
    Q_INVOKABLE void ensureVisible(QQuickItem *item, bool animated = true);

    // Called by every tile that takes the focus, whatever gave it.
    void noteFocused(QQuickItem *tile);
    // The region a tile belongs to under scope, or null.
    static FocusRegion *regionOf(QQuickItem *tile, QQuickItem *scope = nullptr);

    // A modal dialog that holds the focus: while it is set, every search
    // for tiles looks under it alone, whatever scope the caller names.
    void setTrap(QQuickItem *trap) { m_trap = trap; }
    QQuickItem *trap() const { return m_trap; }

    // Tiles under scope that can take focus, in reading order.
    static QList<TVFocusableState *> tiles(QQuickItem *scope);
    // A tile's place on screen, without its own focus scale.
    static QRectF sceneRect(QQuickItem *item);
private:
    // The steps of a move: the tiles laid out, then the next tile inside the
    // focused tile's region; failing that, the tiles of regions beyond its
    // edge, and the one to enter them on.
    static FocusLayout layOut(QQuickItem *scope, TVFocusableState *current, const QList<TVFocusableState *> &all);
    static QQuickItem *nextInRegion(const FocusLayout &layout, focus::Direction way);
    static QList<FocusTile> tilesBeyondRegion(const FocusLayout &layout, focus::Direction way);
    static QQuickItem *entryTile(const FocusLayout &layout, const QList<FocusTile> &outside, focus::Direction way);

    explicit FocusNavigator(QObject *parent = nullptr);
    QQuickItem *searchScope(QQuickItem *scope) const;
    void watchFrames(QQuickWindow *window);
    // After the window's size has settled, the tile that had the focus is
    // scrolled fully into view again; should the new layout have taken the
    // focus from it, it (or the tile of its region nearest its place) gets
    // it back.
    void watchResizes(QQuickWindow *window);
    void windowResizing();
    void settleAfterResize();

    QPointer<QQuickItem> m_trap;
    QPointer<FocusRegion> m_focusedRegion;
    QPointer<QQuickWindow> m_watched;
    QPointer<QQuickWindow> m_resizeWatched;
    QTimer m_resizeSettle;
    // The focused tile when the resize began, its region and its place.
    QPointer<QQuickItem> m_resizeTile;
    QPointer<FocusRegion> m_resizeRegion;
    QRectF m_resizeRect;
    bool m_resizing = false;
    // Whether a frame was drawn since the last move, and how long ago that
    // move was: a held key's repeats beyond one a frame are dropped.
    std::shared_ptr<std::atomic_bool> m_frameDrawn = std::make_shared<std::atomic_bool>(true);
    QElapsedTimer m_sinceMove;
};

} // namespace orvanta
