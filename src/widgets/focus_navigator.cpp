/*
 * Moves keyboard focus between tiles by comparing their rectangles in scene coordinates, and
 * scrolls the lists around the tile that gets it. An arrow key goes from handleKey to move, which
 * lays out the tiles under the scope, tries the focused tile's own region, then those past its
 * edge, and ends in focusTile and ensureVisible. The choice leans on what noteFocused has stored
 * in the regions: the last tile and the region the focus came from. One shared navigator holds the
 * trap, the held-key state and a snapshot of the focus taken when a resize begins.
 */
#include "focus_navigator.h"

#include "focus_geometry.h"
#include "tv_focusable_state.h"

#include <QEasingCurve>
#include <QHash>
#include <QJSEngine>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <algorithm>
#include <limits>

namespace orvanta {

namespace {

// The least room kept around a tile when scrolling. A list's edgeRoom can raise it but not lower
// it: 64 gives 64, while 0 or no such property gives 40.
constexpr qreal kScrollMargin = 40.0;
// A repeat waits for a drawn frame, but no longer than this: a window that
// draws nothing must not freeze a held key.
constexpr qint64 kRepeatWaitMs = 250;

void collect(QQuickItem *item, QList<TVFocusableState *> &out)
{
    // Leaving here drops the whole subtree. opacity() is the item's own value, so children of a
    // transparent parent have to be cut off at that parent.
    if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0.0)
        return;
    // A tile without a size cannot be aimed at and is left out, but its children are still
    // searched. A tile comes before any tiles nested in it.
    if (auto *tile = qobject_cast<TVFocusableState *>(item)) {
        if (tile->width() > 0 && tile->height() > 0)
            out.append(tile);
    }
    QList<QQuickItem *> children = item->childItems();
    // List and grid delegates are created in no particular order: sort
    // siblings by place, keeping declaration order for items in one place.
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) {
        // qFuzzyCompare is of no use when one side is 0, hence the + 1 on both sides. Siblings
        // whose y differs by rounding alone count as one row and are ordered by x.
        if (!qFuzzyCompare(a->y() + 1, b->y() + 1))
            return a->y() < b->y();
        return a->x() < b->x() && !qFuzzyCompare(a->x() + 1, b->x() + 1);
    });
    for (QQuickItem *child : children)
        collect(child, out);
}

// An item counts as its own ancestor, so a scope or trap that is itself a tile passes.
bool isAncestor(QQuickItem *ancestor, QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

// Finds the animation that scrollFlickable started earlier: it makes the flickable the parent, so
// looking at direct children is enough. The two axes are told apart by property name.
QPropertyAnimation *runningScroll(QQuickItem *flickable, const QByteArray &property)
{
    const auto animations =
        flickable->findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto *animation : animations)
        if (animation->propertyName() == property && animation->state() == QAbstractAnimation::Running)
            return animation;
    return nullptr;
}

void scrollFlickable(QQuickItem *flickable, QQuickItem *item, bool animated)
{
    // The flickable is handled through its properties by name, as its C++ class is not part of
    // Qt's public headers.
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    if (!content)
        return;
    // Where the item will be, without the growth of its focus scale.
    QQuickItem *parent = item->parentItem();
    const QRectF place(item->x(), item->y(), item->width(), item->height());
    const QRectF r = parent ? content->mapRectFromItem(parent, place)
                            : content->mapRectFromItem(item, item->boundingRect());
    // A list whose edges fade (ScrollSign) asks for more room there.
    const qreal room = std::max(kScrollMargin, flickable->property("edgeRoom").toReal());
    // Scrolls one axis. The range runs from the origin less the leading margin to the content's
    // end plus the trailing margin, less the view: content 1000, margins 20 and 20, view 400 and
    // origin 0 give -20 to 620.
    const auto adjust = [&](const char *property, qreal start, qreal end, qreal viewSize, qreal origin,
                            qreal contentSize, qreal before, qreal after) {
        const QByteArray name(property);
        QPropertyAnimation *running = runningScroll(flickable, name);
        // A scroll under way counts as done: the next one starts from its end.
        const qreal current = running ? running->endValue().toReal() : flickable->property(property).toReal();
        // The list's own margins are part of its range: the last card shows
        // with the space the layout gives after it.
        const qreal target = focus::scrollTarget(current, start, end, viewSize, room, origin - before,
                                                 origin + contentSize + after - viewSize);
        // With animation, an equal target means the list is there or on its way. Without it, a
        // running scroll to that same target must still be cut short, so that the list jumps to
        // its end now.
        if (qFuzzyCompare(target + 1, current + 1) && (animated || !running))
            return;
        // Two animations on one property would both write to it. Stopping the old one also
        // disposes of it, so it must not be used after this.
        if (running)
            running->stop();
        if (!animated) {
            flickable->setProperty(property, target);
            return;
        }
        // No start value is set, so the animation begins wherever the property stands, even
        // halfway through the scroll just stopped.
        auto *animation = new QPropertyAnimation(flickable, name, flickable);
        animation->setDuration(180);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(target);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    };
    // A property the flickable does not have reads as 0.
    const auto margin = [flickable](const char *name) { return flickable->property(name).toReal(); };
    const qreal contentWidth = flickable->property("contentWidth").toReal();
    const qreal contentHeight = flickable->property("contentHeight").toReal();
    // An axis whose content fits is left alone, with half a pixel allowed for rounding: content
    // 380 with margins 10 and 10 in a view of 400 does not scroll.
    if (contentWidth + margin("leftMargin") + margin("rightMargin") > flickable->width() + 0.5)
        adjust("contentX", r.left(), r.right(), flickable->width(), flickable->property("originX").toReal(),
               contentWidth, margin("leftMargin"), margin("rightMargin"));
    if (contentHeight + margin("topMargin") + margin("bottomMargin") > flickable->height() + 0.5)
        adjust("contentY", r.top(), r.bottom(), flickable->height(), flickable->property("originY").toReal(),
               contentHeight, margin("topMargin"), margin("bottomMargin"));
}

focus::Direction geometryOf(FocusNavigator::Direction direction)
{
    switch (direction) {
    case FocusNavigator::Left:
        return focus::Direction::Left;
    case FocusNavigator::Right:
        return focus::Direction::Right;
    case FocusNavigator::Up:
        return focus::Direction::Up;
    case FocusNavigator::Down:
        break;
    }
    return focus::Direction::Down;
}

QList<QRectF> rectsOf(const QList<FocusTile> &tiles)
{
    QList<QRectF> rects;
    rects.reserve(tiles.size());
    for (const FocusTile &t : tiles)
        rects.append(t.rect);
    return rects;
}

// A null item, such as a last tile that has since been destroyed, matches nothing and gives -1.
int indexOf(const QList<FocusTile> &tiles, QQuickItem *item)
{
    for (int i = 0; i < tiles.size(); ++i)
        if (tiles[i].item == item)
            return i;
    return -1;
}

// A region's extent on screen: its own item, or nothing while that has no size.
QRectF itemRect(FocusRegion *region)
{
    auto *item = region ? qobject_cast<QQuickItem *>(region->parent()) : nullptr;
    return item && item->width() > 0 && item->height() > 0 ? FocusNavigator::sceneRect(item) : QRectF();
}

} // namespace

FocusRegion *FocusRegion::of(QObject *item)
{
    // Passing false keeps the lookup from creating an attached object on each item it asks about.
    // One without a name, as on a tile that sets just preferred, does not make a region.
    auto *region = qobject_cast<FocusRegion *>(qmlAttachedPropertiesObject<FocusRegion>(item, false));
    return region && !region->name().isEmpty() ? region : nullptr;
}

void FocusRegion::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
}

void FocusRegion::setRows(bool rows)
{
    if (rows == m_rows)
        return;
    m_rows = rows;
    emit rowsChanged();
}

void FocusRegion::setPreferred(bool preferred)
{
    if (preferred == m_preferred)
        return;
    m_preferred = preferred;
    emit preferredChanged();
}

void FocusRegion::setLastTile(QQuickItem *tile)
{
    // The tile is held by a guarded pointer, which reads null once the tile is destroyed; callers
    // have to allow for that.
    if (tile == m_lastTile)
        return;
    m_lastTile = tile;
    emit lastTileChanged();
}

FocusNavigator *FocusNavigator::instance()
{
    // Created on first use and never deleted, so its connections and timer last for the whole run.
    static FocusNavigator *navigator = new FocusNavigator;
    return navigator;
}

FocusNavigator *FocusNavigator::create(QQmlEngine *, QJSEngine *)
{
    // One navigator outlives every engine; no engine may delete it.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

QList<TVFocusableState *> FocusNavigator::tiles(QQuickItem *scope)
{
    QList<TVFocusableState *> out;
    if (scope)
        collect(scope, out);
    return out;
}

QRectF FocusNavigator::sceneRect(QQuickItem *item)
{
    // Mapping the rectangle through the parent leaves out the item's own scale but keeps that of
    // its ancestors. Without a parent, the item's own position is taken as it is.
    QQuickItem *parent = item->parentItem();
    const QRectF local(item->x(), item->y(), item->width(), item->height());
    return parent ? parent->mapRectToScene(local) : local;
}

QQuickItem *FocusNavigator::searchScope(QQuickItem *scope) const
{
    // A scope within the trap is narrower and is kept; any other, null included, gives way to the
    // trap. Without a trap a null scope comes back null, so callers must check.
    if (m_trap && (!scope || !isAncestor(m_trap, scope)))
        return m_trap;
    return scope;
}

FocusRegion *FocusNavigator::regionOf(QQuickItem *tile, QQuickItem *scope)
{
    // The search starts at the parent, so a region named on the tile itself does not count for
    // that tile. The scope is looked at before the climb stops; with a null scope it goes up to
    // the root.
    for (QQuickItem *p = tile ? tile->parentItem() : nullptr; p; p = p->parentItem()) {
        if (FocusRegion *region = FocusRegion::of(p))
            return region;
        if (p == scope)
            break;
    }
    return nullptr;
}

FocusNavigator::FocusNavigator(QObject *parent) : QObject(parent)
{
    // Long enough for a window manager's stream of sizes to end and the
    // lists to lay out at the last one.
    m_resizeSettle.setSingleShot(true);
    m_resizeSettle.setInterval(120);
    connect(&m_resizeSettle, &QTimer::timeout, this, &FocusNavigator::settleAfterResize);
}

void FocusNavigator::watchResizes(QQuickWindow *window)
{
    // noteFocused calls this on each focus change; a second connection to the same window would
    // run the slot twice for one signal.
    if (!window || window == m_resizeWatched)
        return;
    if (m_resizeWatched) {
        disconnect(m_resizeWatched, &QWindow::widthChanged, this, nullptr);
        disconnect(m_resizeWatched, &QWindow::heightChanged, this, nullptr);
    }
    m_resizeWatched = window;
    connect(window, &QWindow::widthChanged, this, &FocusNavigator::windowResizing);
    connect(window, &QWindow::heightChanged, this, &FocusNavigator::windowResizing);
}

void FocusNavigator::windowResizing()
{
    // Only the first size change of a stream takes the snapshot; later ones find m_resizing set
    // and leave it as it is.
    if (!m_resizing && m_resizeWatched) {
        // The focus as it was before the first size of the stream: the
        // layout may not have moved yet.
        m_resizing = true;
        QQuickItem *focused = m_resizeWatched->activeFocusItem();
        if (qobject_cast<TVFocusableState *>(focused)) {
            m_resizeTile = focused;
            m_resizeRegion = regionOf(focused);
            m_resizeRect = sceneRect(focused);
        } else {
            // With both cleared, settleAfterResize knows that no tile had the focus and gives it
            // to none.
            m_resizeTile = nullptr;
            m_resizeRegion = nullptr;
        }
    }
    // Starting a running timer restarts it: sizes arriving at 0, 50 and 100 ms settle once, at 220
    // ms.
    m_resizeSettle.start();
}

void FocusNavigator::settleAfterResize()
{
    // Cleared before any early return, or the next resize would take no snapshot.
    m_resizing = false;
    QQuickWindow *window = m_resizeWatched;
    if (!window)
        return;
    QQuickItem *focused = window->activeFocusItem();
    if (qobject_cast<TVFocusableState *>(focused)) {
        // The focus survived the new layout, so the tile just needs to be in view, without an
        // animation.
        ensureVisible(focused, false);
        return;
    }
    // Focus elsewhere on purpose (a text field, nothing at all) is left be.
    if (!m_resizeTile && !m_resizeRegion)
        return;
    // The old tile is preferred. It reads null if it was destroyed, and a hidden or disabled one
    // cannot take the focus, so the region is asked instead.
    QQuickItem *back = m_resizeTile;
    if ((!back || !back->isVisible() || !back->isEnabled()) && m_resizeRegion) {
        // Its list built it anew: the region's tile nearest its old place.
        auto *regionItem = qobject_cast<QQuickItem *>(m_resizeRegion->parent());
        qreal best = std::numeric_limits<qreal>::max();
        back = nullptr;
        for (TVFocusableState *tile : tiles(regionItem)) {
            const QPointF d = sceneRect(tile).center() - m_resizeRect.center();
            // Squared distances order the same as real ones: an offset of 30, 40 gives 2500 and
            // beats 60, 0 with 3600. On a tie the earlier tile in reading order stays.
            const qreal distance = d.x() * d.x() + d.y() * d.y();
            if (distance < best) {
                best = distance;
                back = tile;
            }
        }
    }
    m_resizeTile = nullptr;
    m_resizeRegion = nullptr;
    if (back)
        focusTile(back, false);
}

void FocusNavigator::noteFocused(QQuickItem *tile)
{
    watchResizes(tile->window());
    FocusRegion *region = regionOf(tile);
    if (region) {
        region->setLastTile(tile);
        // The way back is written when the focus crosses from one region to another, not on moves
        // within a region. Going from A to B stores A in B. This has to read m_focusedRegion
        // before it is replaced below.
        if (m_focusedRegion && m_focusedRegion != region)
            region->setCameFrom(m_focusedRegion);
    }
    // Null for a tile outside any region; the next region entered then keeps the cameFrom it had.
    m_focusedRegion = region;
}

void FocusNavigator::watchFrames(QQuickWindow *window)
{
    if (!window || window == m_watched)
        return;
    if (m_watched)
        disconnect(m_watched, &QQuickWindow::frameSwapped, this, nullptr);
    m_watched = window;
    // Emitted on the render thread: a flag is all it touches.
    std::shared_ptr<std::atomic_bool> drawn = m_frameDrawn;
    // The direct connection runs the store at once. A queued one would wait in this thread's event
    // queue along with the key events it is meant to pace. The lambda's own shared pointer keeps
    // the flag alive for as long as the connection.
    connect(window, &QQuickWindow::frameSwapped, this, [drawn] { drawn->store(true); }, Qt::DirectConnection);
}

bool FocusNavigator::handleKey(QQuickItem *scope, int key, int modifiers, bool autoRepeat)
{
    scope = searchScope(scope);
    Direction direction;
    switch (key) {
    case Qt::Key_Left:
        direction = Left;
        break;
    case Qt::Key_Right:
        direction = Right;
        break;
    case Qt::Key_Up:
        direction = Up;
        break;
    case Qt::Key_Down:
        direction = Down;
        break;
    case Qt::Key_Tab:
    // Tab walks the tiles in reading order, ignoring regions and the limit on repeats.
    case Qt::Key_Backtab: {
        const QList<TVFocusableState *> all = tiles(scope);
        // This also covers a null scope, for which tiles() is empty, so scope can be used below.
        if (all.isEmpty())
            return false;
        const bool backwards = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        QQuickItem *focused = scope->window() ? scope->window()->activeFocusItem() : nullptr;
        // A null or foreign focus gives -1, and Tab then starts at the first tile, Shift+Tab at
        // the last. Otherwise the step wraps: with 5 tiles, back from 0 is (0 + 4) % 5 = 4, and on
        // from 4 is 5 % 5 = 0.
        const qsizetype at = all.indexOf(qobject_cast<TVFocusableState *>(focused));
        qsizetype next;
        if (at < 0)
            next = backwards ? all.size() - 1 : 0;
        else
            next = (at + (backwards ? all.size() - 1 : 1)) % all.size();
        focusTile(all[next]);
        return true;
    }
    default:
        return false;
    }
    if (!scope)
        return false;
    watchFrames(scope->window());
    // A dropped repeat still returns true, so the key is not passed on as unused. With frames 100
    // ms apart and repeats every 30 ms, those at 30, 60 and 90 are dropped and the one at 120
    // moves. A fresh press is not held back.
    if (autoRepeat) {
        // Repeats that come faster than frames are drawn would queue up and
        // keep the focus moving after the key is let go: one move a frame.
        if (!m_frameDrawn->load() && m_sinceMove.isValid() && m_sinceMove.elapsed() < kRepeatWaitMs)
            return true;
    }
    // A held key jumps the lists along: an animation would still be
    // scrolling when the key is let go.
    if (!move(scope, direction, !autoRepeat))
        return false;
    // Cleared after the move, so a frame swapped while it was worked out does not let the next
    // repeat through. A move that fails leaves flag and clock untouched.
    m_frameDrawn->store(false);
    m_sinceMove.start();
    return true;
}

bool FocusNavigator::move(QQuickItem *scope, Direction direction, bool animated)
{
    // QML can call this directly, so the trap is applied here too; for a scope that handleKey has
    // already resolved, it changes nothing.
    scope = searchScope(scope);
    if (!scope)
        return false;
    const QList<TVFocusableState *> all = tiles(scope);
    if (all.isEmpty())
        return false;
    QQuickItem *focused = scope->window() ? scope->window()->activeFocusItem() : nullptr;
    auto *current = qobject_cast<TVFocusableState *>(focused);
    // With no tile of this scope focused there is no place to measure from: Down and Right enter
    // at the first tile, Up and Left at the last.
    if (!current || !all.contains(current) || !isAncestor(scope, current)) {
        focusTile((direction == Down || direction == Right) ? all.first() : all.last(), animated);
        return true;
    }
    const FocusLayout layout = layOut(scope, current, all);
    const focus::Direction way = geometryOf(direction);
    if (QQuickItem *next = nextInRegion(layout, way))
        return focusTile(next, animated);
    const QList<FocusTile> outside = tilesBeyondRegion(layout, way);
    QQuickItem *entry = outside.isEmpty() ? nullptr : entryTile(layout, outside, way);
    // False tells the caller that the key had no effect: nothing lies that way, or the tile was
    // refused.
    return entry && focusTile(entry, animated);
}

FocusLayout FocusNavigator::layOut(QQuickItem *scope, TVFocusableState *current,
                                              const QList<TVFocusableState *> &all)
{
    // A region is looked up once per ancestor, so the work stays bounded by
    // the tiles that exist.
    QHash<QQuickItem *, FocusRegion *> regionCache;
    const auto regionFor = [&](QQuickItem *tile) -> FocusRegion * {
        QList<QQuickItem *> path;
        FocusRegion *found = nullptr;
        for (QQuickItem *p = tile->parentItem(); p; p = p->parentItem()) {
            // A cached null is an answer as well: no region above this item. Testing the pointer
            // instead of the iterator would repeat those climbs.
            const auto cached = regionCache.constFind(p);
            if (cached != regionCache.constEnd()) {
                found = *cached;
                break;
            }
            path.append(p);
            if ((found = FocusRegion::of(p)) || p == scope)
                break;
        }
        // Every ancestor passed on the way gets the result, so of 200 cards with one parent, the
        // first climbs and the rest are answered in one step.
        for (QQuickItem *p : std::as_const(path))
            regionCache.insert(p, found);
        return found;
    };
    FocusLayout layout;
    layout.others.reserve(all.size());
    // The focused tile is left out, so it cannot be found as its own neighbour.
    for (TVFocusableState *tile : all)
        if (tile != current)
            layout.others.append({tile, sceneRect(tile), regionFor(tile)});
    layout.from = sceneRect(current);
    layout.region = regionFor(current);
    return layout;
}

QQuickItem *FocusNavigator::nextInRegion(const FocusLayout &layout, focus::Direction way)
{
    // Row by row where the region has rows.
    const bool byRows = layout.region && layout.region->rows();
    QList<FocusTile> inside;
    for (const FocusTile &t : layout.others)
        if (t.region == layout.region && (!byRows || focus::isVertical(way) || focus::sameRow(layout.from, t.rect)))
            inside.append(t);
    const QList<QRectF> rects = rectsOf(inside);
    const int step = byRows && focus::isVertical(way) ? focus::nearestInNextRow(layout.from, rects, way)
                                                      : focus::nearest(layout.from, rects, way);
    // rects was built from inside in the same order, so the index fits both lists.
    return step >= 0 ? inside[step].item : nullptr;
}

QList<FocusTile> FocusNavigator::tilesBeyondRegion(const FocusLayout &layout, focus::Direction way)
{
    QList<FocusTile> outside;
    FocusRegion *region = layout.region;
    if (!region) {
        // From no region, any region's tile is a way out.
        for (const FocusTile &t : layout.others)
            if (t.region)
                outside.append(t);
        return outside;
    }
    // The region's extent: its tiles within its own item.
    QRectF bounds = layout.from;
    // Tiles scrolled out of view stretch this union past the region's item. Clipping brings it
    // back: tiles from -600 to 1400 in an item from 0 to 400 give an edge at 0 and 400.
    for (const FocusTile &t : layout.others)
        if (t.region == region)
            bounds = bounds.united(t.rect);
    const QRectF own = itemRect(region);
    if (const QRectF clipped = bounds.intersected(own); !clipped.isEmpty())
        bounds = clipped;
    // bounds is where the region's tiles are, span the room its item takes up; without a sized
    // item they are the same.
    const QRectF span = own.isEmpty() ? bounds : own;
    // Another region's span is its own item, unless that item holds this
    // region (the content around the filter bar): then its tiles.
    QHash<FocusRegion *, QRectF> spans;
    const auto spanOf = [&](FocusRegion *other) {
        auto *item = qobject_cast<QQuickItem *>(other->parent());
        if (!item || !isAncestor(item, qobject_cast<QQuickItem *>(region->parent())))
            return itemRect(other);
        // The item around this region would overlap it and lie on no side of it, so the extent of
        // its tiles stands in.
        QRectF extent;
        for (const FocusTile &t : layout.others)
            if (t.region == other)
                extent = extent.united(t.rect);
        const QRectF clipped = extent.intersected(itemRect(other));
        return clipped.isEmpty() ? extent : clipped;
    };
    for (const FocusTile &t : layout.others) {
        // nextInRegion has already looked through these and found nothing.
        if (t.region == region)
            continue;
        // Worked out once per region, as spanOf may go through all the tiles.
        if (t.region && !spans.contains(t.region))
            spans.insert(t.region, spanOf(t.region));
        // A tile with no region, or whose region has no extent, is measured by its own rectangle.
        const QRectF theirs = t.region ? spans.value(t.region) : QRectF();
        if (focus::beyond(bounds, span, t.rect, theirs.isEmpty() ? t.rect : theirs, way))
            outside.append(t);
    }
    return outside;
}

QQuickItem *FocusNavigator::entryTile(const FocusLayout &layout, const QList<FocusTile> &outside, focus::Direction way)
{
    // Back where the focus came from, when that lies this way; else the
    // region of the nearest tile.
    FocusRegion *region = layout.region;
    FocusRegion *target = nullptr;
    bool goingBack = false;
    // The way back counts only if that region's last tile still exists and is among the tiles on
    // this side; otherwise going Right could send the focus back to the left.
    if (region && region->cameFrom() && indexOf(outside, region->cameFrom()->lastTile()) >= 0) {
        target = region->cameFrom();
        goingBack = true;
    }
    // Found up front, since it picks the region when there is no way back and is also the last
    // resort at the end.
    const int nearest = focus::nearest(layout.from, rectsOf(outside), way);
    if (!target) {
        if (nearest < 0)
            return nullptr;
        // Null when the nearest tile has no region; that tile is then taken as it is.
        target = outside[nearest].region;
    }
    if (target) {
        QList<FocusTile> entry;
        for (const FocusTile &t : outside)
            if (t.region == target)
                entry.append(t);
        // Its preferred tile, else the tile the focus left it from, else
        // its nearest row, else the tile it had last.
        for (const FocusTile &t : std::as_const(entry)) {
            // Asked directly and not through FocusRegion::of, which would turn away a tile that is
            // marked as preferred but has no name.
            auto *marked = qobject_cast<FocusRegion *>(qmlAttachedPropertiesObject<FocusRegion>(t.item, false));
            if (marked && marked->preferred())
                return t.item;
        }
        // Known to be among the outside tiles from the check that set goingBack.
        if (goingBack)
            return target->lastTile();
        // Rows matter only when entering from above or below; Left and Right go on to the region's
        // last tile.
        if (target->rows() && focus::isVertical(way)) {
            const int row = focus::nearestInNextRow(layout.from, rectsOf(entry), way);
            if (row >= 0)
                return entry[row].item;
        }
        if (const int last = indexOf(outside, target->lastTile()); last >= 0)
            return outside[last].item;
    }
    return nearest >= 0 ? outside[nearest].item : nullptr;
}

bool FocusNavigator::focusTile(QQuickItem *tile, bool animated)
{
    // This check also guards calls from QML and from settleAfterResize, which do not go through
    // searchScope.
    if (!tile || (m_trap && !isAncestor(m_trap, tile)))
        return false;
    // Plain setFocus would stop at the nearest focus scope; this also makes the scopes around the
    // tile active.
    tile->forceActiveFocus(Qt::OtherFocusReason);
    ensureVisible(tile, animated);
    return true;
}

void FocusNavigator::ensureVisible(QQuickItem *item, bool animated)
{
    if (!item)
        return;
    // Goes from the innermost list outwards, so a row inside a scrolling page is moved as well as
    // the page. In a jump, the inner list has already moved when the outer one measures the item.
    // ListView and GridView match too, as they derive from Flickable.
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->inherits("QQuickFlickable"))
            scrollFlickable(p, item, animated);
}

} // namespace orvanta
