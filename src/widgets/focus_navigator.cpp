#include "focus_navigator.h"

#include "tv_focusable_state.h"

#include <QEasingCurve>
#include <QJSEngine>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <limits>

namespace orvanta {

namespace {

constexpr qreal kEdgeTolerance = 1.0;
constexpr qreal kScrollMargin = 40.0;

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

void scrollFlickable(QQuickItem *flickable, QQuickItem *item, bool animated)
{
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    if (!content)
        return;
    const QRectF r = content->mapRectFromItem(item, item->boundingRect());
    const auto adjust = [&](const char *property, qreal start, qreal end, qreal viewSize, qreal origin,
                            qreal contentSize) {
        const qreal current = flickable->property(property).toReal();
        qreal target = current;
        if (start - kScrollMargin < current)
            target = start - kScrollMargin;
        else if (end + kScrollMargin > current + viewSize)
            target = end + kScrollMargin - viewSize;
        target = std::clamp(target, origin, std::max(origin, origin + contentSize - viewSize));
        if (qFuzzyCompare(target + 1, current + 1))
            return;
        const QByteArray name(property);
        for (auto *old : flickable->findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly))
            if (old->propertyName() == name)
                old->stop();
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
    const qreal contentWidth = flickable->property("contentWidth").toReal();
    const qreal contentHeight = flickable->property("contentHeight").toReal();
    if (contentWidth > flickable->width() + 0.5)
        adjust("contentX", r.left(), r.right(), flickable->width(), flickable->property("originX").toReal(),
               contentWidth);
    if (contentHeight > flickable->height() + 0.5)
        adjust("contentY", r.top(), r.bottom(), flickable->height(), flickable->property("originY").toReal(),
               contentHeight);
}

} // namespace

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

bool FocusNavigator::handleKey(QQuickItem *scope, int key, int modifiers)
{
    scope = searchScope(scope);
    switch (key) {
    case Qt::Key_Left:
        return move(scope, Left);
    case Qt::Key_Right:
        return move(scope, Right);
    case Qt::Key_Up:
        return move(scope, Up);
    case Qt::Key_Down:
        return move(scope, Down);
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
}

bool FocusNavigator::move(QQuickItem *scope, Direction direction)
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
        focusTile((direction == Down || direction == Right) ? all.first() : all.last());
        return true;
    }
    QList<QRectF> rects;
    QList<TVFocusableState *> others;
    for (TVFocusableState *tile : all) {
        if (tile == current)
            continue;
        others.append(tile);
        rects.append(sceneRect(tile));
    }
    const int chosen = pick(sceneRect(current), rects, direction);
    if (chosen < 0)
        return false;
    focusTile(others[chosen]);
    return true;
}

bool FocusNavigator::focusTile(QQuickItem *tile)
{
    if (!tile || (m_trap && !isAncestor(m_trap, tile)))
        return false;
    tile->forceActiveFocus(Qt::OtherFocusReason);
    ensureVisible(tile);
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
