#include "focus_navigator.h"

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

constexpr qreal kEdgeTolerance = 1.0;
constexpr qreal kScrollMargin = 40.0;
// A repeat waits for a drawn frame, but no longer than this: a window that
// draws nothing must not freeze a held key.
constexpr qint64 kRepeatWaitMs = 250;

void collect(QQuickItem *item, QList<TVFocusableState *> &out)
{
    if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0.0)
        return;
    if (auto *tile = qobject_cast<TVFocusableState *>(item)) {
        if (tile->width() > 0 && tile->height() > 0)
            out.append(tile);
    }
    QList<QQuickItem *> children = item->childItems();
    // List and grid delegates are created in no particular order: sort
    // siblings by place, keeping declaration order for items in one place.
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) {
        if (!qFuzzyCompare(a->y() + 1, b->y() + 1))
            return a->y() < b->y();
        return a->x() < b->x() && !qFuzzyCompare(a->x() + 1, b->x() + 1);
    });
    for (QQuickItem *child : children)
        collect(child, out);
}

bool isAncestor(QQuickItem *ancestor, QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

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
    const auto adjust = [&](const char *property, qreal start, qreal end, qreal viewSize, qreal origin,
                            qreal contentSize, qreal before, qreal after) {
        const QByteArray name(property);
        QPropertyAnimation *running = runningScroll(flickable, name);
        // A scroll under way counts as done: the next one starts from its end.
        const qreal current = running ? running->endValue().toReal() : flickable->property(property).toReal();
        qreal target = current;
        if (start - room < current)
            target = start - room;
        else if (end + room > current + viewSize)
            target = end + room - viewSize;
        // The list's own margins are part of its range: the last card shows
        // with the space the layout gives after it.
        const qreal low = origin - before;
        target = std::clamp(target, low, std::max(low, origin + contentSize + after - viewSize));
        if (qFuzzyCompare(target + 1, current + 1) && (animated || !running))
            return;
        if (running)
            running->stop();
        if (!animated) {
            flickable->setProperty(property, target);
            return;
        }
        auto *animation = new QPropertyAnimation(flickable, name, flickable);
        animation->setDuration(180);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(target);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    };
    const auto margin = [flickable](const char *name) { return flickable->property(name).toReal(); };
    const qreal contentWidth = flickable->property("contentWidth").toReal();
    const qreal contentHeight = flickable->property("contentHeight").toReal();
    if (contentWidth + margin("leftMargin") + margin("rightMargin") > flickable->width() + 0.5)
        adjust("contentX", r.left(), r.right(), flickable->width(), flickable->property("originX").toReal(),
               contentWidth, margin("leftMargin"), margin("rightMargin"));
    if (contentHeight + margin("topMargin") + margin("bottomMargin") > flickable->height() + 0.5)
        adjust("contentY", r.top(), r.bottom(), flickable->height(), flickable->property("originY").toReal(),
               contentHeight, margin("topMargin"), margin("bottomMargin"));
}

bool vertical(FocusNavigator::Direction direction)
{
    return direction == FocusNavigator::Up || direction == FocusNavigator::Down;
}

// How much of a's extent across direction b covers, as a share of the
// smaller of the two.
qreal acrossShare(const QRectF &a, const QRectF &b, FocusNavigator::Direction direction)
{
    const bool horizontalMove = direction == FocusNavigator::Left || direction == FocusNavigator::Right;
    const qreal a0 = horizontalMove ? a.top() : a.left();
    const qreal a1 = horizontalMove ? a.bottom() : a.right();
    const qreal b0 = horizontalMove ? b.top() : b.left();
    const qreal b1 = horizontalMove ? b.bottom() : b.right();
    const qreal smaller = std::min(a1 - a0, b1 - b0);
    if (smaller <= 0)
        return 0;
    return std::max<qreal>(0, std::min(a1, b1) - std::max(a0, b0)) / smaller;
}

// Whether r lies past the edge of bounds in direction, and level with the
// region: the tile itself mostly across from span (the region's own item: a
// sidebar spans the window's height even with one entry), or its region
// (rSpan) largely so. A strip of tabs is not beside the grid below it.
bool beyond(const QRectF &bounds, const QRectF &span, const QRectF &r, const QRectF &rSpan,
            FocusNavigator::Direction direction)
{
    bool past = false;
    switch (direction) {
    case FocusNavigator::Left:
        past = r.right() <= bounds.left() + kEdgeTolerance;
        break;
    case FocusNavigator::Right:
        past = r.left() >= bounds.right() - kEdgeTolerance;
        break;
    case FocusNavigator::Up:
        past = r.bottom() <= bounds.top() + kEdgeTolerance;
        break;
    case FocusNavigator::Down:
        past = r.top() >= bounds.bottom() - kEdgeTolerance;
        break;
    }
    return past && (acrossShare(r, span, direction) >= 0.25 || acrossShare(rSpan, span, direction) >= 0.5);
}

struct Tile
{
    TVFocusableState *item;
    QRectF rect;
    FocusRegion *region;
};

// Among tiles, the row nearest to from in a vertical direction (the first
// row whose centre lies past from's centre), and in it the tile nearest
// horizontally, whether or not it is in from's beam. Index or -1.
int nearestInNextRow(const QRectF &from, const QList<Tile> &tiles, FocusNavigator::Direction direction)
{
    const bool down = direction == FocusNavigator::Down;
    int row = -1;
    for (int i = 0; i < tiles.size(); ++i) {
        const qreal y = tiles[i].rect.center().y();
        if (down ? y <= from.center().y() + kEdgeTolerance : y >= from.center().y() - kEdgeTolerance)
            continue;
        if (row < 0 || (down ? y < tiles[row].rect.center().y() : y > tiles[row].rect.center().y()))
            row = i;
    }
    if (row < 0)
        return -1;
    const QRectF &rowRect = tiles[row].rect;
    int best = -1;
    qreal bestGap = 0;
    qreal bestOffset = 0;
    for (int i = 0; i < tiles.size(); ++i) {
        const QRectF &c = tiles[i].rect;
        // Same row: centre inside the nearest row's tile band.
        if (c.center().y() < rowRect.top() || c.center().y() > rowRect.bottom())
            continue;
        const qreal gap = std::max<qreal>({0, c.left() - from.right(), from.left() - c.right()});
        const qreal offset = std::abs(c.center().x() - from.center().x());
        if (best < 0 || gap < bestGap - 0.5 || (gap < bestGap + 0.5 && offset < bestOffset)) {
            best = i;
            bestGap = gap;
            bestOffset = offset;
        }
    }
    return best;
}

bool sameRow(const QRectF &a, const QRectF &b)
{
    return b.center().y() >= a.top() && b.center().y() <= a.bottom();
}

} // namespace

FocusRegion *FocusRegion::of(QObject *item)
{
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
    if (tile == m_lastTile)
        return;
    m_lastTile = tile;
    emit lastTileChanged();
}

FocusNavigator *FocusNavigator::instance()
{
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
    QQuickItem *parent = item->parentItem();
    const QRectF local(item->x(), item->y(), item->width(), item->height());
    return parent ? parent->mapRectToScene(local) : local;
}

int FocusNavigator::pick(const QRectF &current, const QList<QRectF> &candidates, Direction direction)
{
    int best = -1;
    bool bestInBand = false;
    qreal bestScore = std::numeric_limits<qreal>::max();
    const bool horizontal = direction == Left || direction == Right;
    for (int i = 0; i < candidates.size(); ++i) {
        const QRectF &c = candidates[i];
        qreal major = 0;
        switch (direction) {
        case Right:
            if (c.left() < current.right() - kEdgeTolerance)
                continue;
            major = c.left() - current.right();
            break;
        case Left:
            if (c.right() > current.left() + kEdgeTolerance)
                continue;
            major = current.left() - c.right();
            break;
        case Down:
            if (c.top() < current.bottom() - kEdgeTolerance)
                continue;
            major = c.top() - current.bottom();
            break;
        case Up:
            if (c.bottom() > current.top() + kEdgeTolerance)
                continue;
            major = current.top() - c.bottom();
            break;
        }
        major = std::max<qreal>(major, 0);
        const qreal minor = horizontal ? c.center().y() - current.center().y() : c.center().x() - current.center().x();
        const bool inBand = horizontal ? (c.top() < current.bottom() && c.bottom() > current.top())
                                       : (c.left() < current.right() && c.right() > current.left());
        const qreal score = 13 * major * major + minor * minor;
        if (best < 0 || (inBand && !bestInBand) || (inBand == bestInBand && score < bestScore)) {
            best = i;
            bestInBand = inBand;
            bestScore = score;
        }
    }
    return best;
}

QQuickItem *FocusNavigator::searchScope(QQuickItem *scope) const
{
    if (m_trap && (!scope || !isAncestor(m_trap, scope)))
        return m_trap;
    return scope;
}

FocusRegion *FocusNavigator::regionOf(QQuickItem *tile, QQuickItem *scope)
{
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
            m_resizeTile = nullptr;
            m_resizeRegion = nullptr;
        }
    }
    m_resizeSettle.start();
}

void FocusNavigator::settleAfterResize()
{
    m_resizing = false;
    QQuickWindow *window = m_resizeWatched;
    if (!window)
        return;
    QQuickItem *focused = window->activeFocusItem();
    if (qobject_cast<TVFocusableState *>(focused)) {
        ensureVisible(focused, false);
        return;
    }
    // Focus elsewhere on purpose (a text field, nothing at all) is left be.
    if (!m_resizeTile && !m_resizeRegion)
        return;
    QQuickItem *back = m_resizeTile;
    if ((!back || !back->isVisible() || !back->isEnabled()) && m_resizeRegion) {
        // Its list built it anew: the region's tile nearest its old place.
        auto *regionItem = qobject_cast<QQuickItem *>(m_resizeRegion->parent());
        qreal best = std::numeric_limits<qreal>::max();
        back = nullptr;
        for (TVFocusableState *tile : tiles(regionItem)) {
            const QPointF d = sceneRect(tile).center() - m_resizeRect.center();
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
        if (m_focusedRegion && m_focusedRegion != region)
            region->setCameFrom(m_focusedRegion);
    }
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
    case Qt::Key_Backtab: {
        const QList<TVFocusableState *> all = tiles(scope);
        if (all.isEmpty())
            return false;
        const bool backwards = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        QQuickItem *focused = scope->window() ? scope->window()->activeFocusItem() : nullptr;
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
    m_frameDrawn->store(false);
    m_sinceMove.start();
    return true;
}

bool FocusNavigator::move(QQuickItem *scope, Direction direction, bool animated)
{
    scope = searchScope(scope);
    if (!scope)
        return false;
    const QList<TVFocusableState *> all = tiles(scope);
    if (all.isEmpty())
        return false;
    QQuickItem *focused = scope->window() ? scope->window()->activeFocusItem() : nullptr;
    auto *current = qobject_cast<TVFocusableState *>(focused);
    if (!current || !all.contains(current) || !isAncestor(scope, current)) {
        focusTile((direction == Down || direction == Right) ? all.first() : all.last(), animated);
        return true;
    }

    // Every tile with its place and region; a region is looked up once per
    // ancestor, so the work stays bounded by the tiles that exist.
    QHash<QQuickItem *, FocusRegion *> regionCache;
    const auto regionFor = [&](QQuickItem *tile) -> FocusRegion * {
        QList<QQuickItem *> path;
        FocusRegion *found = nullptr;
        for (QQuickItem *p = tile->parentItem(); p; p = p->parentItem()) {
            const auto cached = regionCache.constFind(p);
            if (cached != regionCache.constEnd()) {
                found = *cached;
                break;
            }
            path.append(p);
            if ((found = FocusRegion::of(p)) || p == scope)
                break;
        }
        for (QQuickItem *p : std::as_const(path))
            regionCache.insert(p, found);
        return found;
    };
    QList<Tile> others;
    others.reserve(all.size());
    for (TVFocusableState *tile : all)
        if (tile != current)
            others.append({tile, sceneRect(tile), regionFor(tile)});
    const QRectF from = sceneRect(current);
    FocusRegion *region = regionFor(current);

    const auto choose = [&](const QList<Tile> &tiles) {
        QList<QRectF> rects;
        rects.reserve(tiles.size());
        for (const Tile &t : tiles)
            rects.append(t.rect);
        return pick(from, rects, direction);
    };

    // 1. Inside the region: row by row where it has rows.
    QList<Tile> inside;
    const bool byRows = region && region->rows();
    for (const Tile &t : std::as_const(others))
        if (t.region == region && (!byRows || vertical(direction) || sameRow(from, t.rect)))
            inside.append(t);
    const int step =
        byRows && vertical(direction) ? nearestInNextRow(from, inside, direction) : choose(inside);
    if (step >= 0)
        return focusTile(inside[step].item, animated);

    // 2. Out of the region, to a region beyond its edge.
    QList<Tile> outside;
    if (region) {
        // The region's extent: its tiles within its own item.
        const auto itemRect = [](FocusRegion *r) {
            auto *item = r ? qobject_cast<QQuickItem *>(r->parent()) : nullptr;
            return item && item->width() > 0 && item->height() > 0 ? sceneRect(item) : QRectF();
        };
        QRectF bounds = from;
        for (const Tile &t : std::as_const(others))
            if (t.region == region)
                bounds = bounds.united(t.rect);
        const QRectF own = itemRect(region);
        if (const QRectF clipped = bounds.intersected(own); !clipped.isEmpty())
            bounds = clipped;
        const QRectF span = own.isEmpty() ? bounds : own;
        // Another region's span is its own item, unless that item holds
        // this region (the content around the filter bar): then its tiles.
        QHash<FocusRegion *, QRectF> spans;
        const auto spanOf = [&](FocusRegion *other) {
            auto *item = qobject_cast<QQuickItem *>(other->parent());
            if (!item || !isAncestor(item, qobject_cast<QQuickItem *>(region->parent())))
                return itemRect(other);
            QRectF extent;
            for (const Tile &t : std::as_const(others))
                if (t.region == other)
                    extent = extent.united(t.rect);
            const QRectF clipped = extent.intersected(itemRect(other));
            return clipped.isEmpty() ? extent : clipped;
        };
        for (const Tile &t : std::as_const(others)) {
            if (t.region == region)
                continue;
            if (t.region && !spans.contains(t.region))
                spans.insert(t.region, spanOf(t.region));
            const QRectF theirs = t.region ? spans.value(t.region) : QRectF();
            if (beyond(bounds, span, t.rect, theirs.isEmpty() ? t.rect : theirs, direction))
                outside.append(t);
        }
    } else {
        for (const Tile &t : std::as_const(others))
            if (t.region)
                outside.append(t);
    }
    if (outside.isEmpty())
        return false;

    const auto indexOf = [&](QQuickItem *item) {
        for (int i = 0; i < outside.size(); ++i)
            if (outside[i].item == item)
                return i;
        return -1;
    };
    // Back where the focus came from, when that lies this way.
    FocusRegion *target = nullptr;
    bool goingBack = false;
    if (region && region->cameFrom() && indexOf(region->cameFrom()->lastTile()) >= 0) {
        target = region->cameFrom();
        goingBack = true;
    }
    const int nearest = choose(outside);
    if (!target) {
        if (nearest < 0)
            return false;
        target = outside[nearest].region;
    }
    if (target) {
        QList<Tile> entry;
        for (const Tile &t : std::as_const(outside))
            if (t.region == target)
                entry.append(t);
        for (const Tile &t : std::as_const(entry)) {
            QObject *attached = qmlAttachedPropertiesObject<FocusRegion>(t.item, false);
            auto *marked = qobject_cast<FocusRegion *>(attached);
            if (marked && marked->preferred())
                return focusTile(t.item, animated);
        }
        if (goingBack)
            return focusTile(target->lastTile(), animated);
        if (target->rows() && vertical(direction)) {
            const int row = nearestInNextRow(from, entry, direction);
            if (row >= 0)
                return focusTile(entry[row].item, animated);
        }
        if (const int last = indexOf(target->lastTile()); last >= 0)
            return focusTile(outside[last].item, animated);
    }
    return nearest >= 0 && focusTile(outside[nearest].item, animated);
}

bool FocusNavigator::focusTile(QQuickItem *tile, bool animated)
{
    if (!tile || (m_trap && !isAncestor(m_trap, tile)))
        return false;
    tile->forceActiveFocus(Qt::OtherFocusReason);
    ensureVisible(tile, animated);
    return true;
}

void FocusNavigator::ensureVisible(QQuickItem *item, bool animated)
{
    if (!item)
        return;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->inherits("QQuickFlickable"))
            scrollFlickable(p, item, animated);
}

} // namespace orvanta
