/*
 * Works out where the focus goes in a given direction and how far a list must scroll to show a
 * span, from the arguments alone and with no stored state. y grows downwards, so Down looks for
 * larger values. The searches return an index into the caller's list, or -1 when nothing
 * qualifies. beyond() rests on shareAcross() to tell whether two regions are level with each
 * other.
 */
#include "focus_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvanta::focus {

namespace {

// Places a pixel apart still touch.
constexpr qreal kEdgeTolerance = 1.0;

} // namespace

bool isVertical(Direction direction)
{
    return direction == Direction::Up || direction == Direction::Down;
}

// A candidate in the beam beats one outside it whatever the scores. Moving right from a 100 by 100
// tile, a level tile 50 away scores 13 * 50 * 50 = 32500; one of the same size with no gap but 110
// lower scores 110 * 110 = 12100, yet lies outside the beam and loses.
int nearest(const QRectF &from, const QList<QRectF> &candidates, Direction direction)
{
    int best = -1;
    bool bestInBeam = false;
    qreal bestScore = std::numeric_limits<qreal>::max();
    const bool across = !isVertical(direction);
    for (int i = 0; i < candidates.size(); ++i) {
        const QRectF &c = candidates[i];
        qreal along = 0;
        switch (direction) {
        case Direction::Right:
            if (c.left() < from.right() - kEdgeTolerance)
                continue;
            along = c.left() - from.right();
            break;
        case Direction::Left:
            if (c.right() > from.left() + kEdgeTolerance)
                continue;
            along = from.left() - c.right();
            break;
        case Direction::Down:
            if (c.top() < from.bottom() - kEdgeTolerance)
                continue;
            along = c.top() - from.bottom();
            break;
        case Direction::Up:
            if (c.bottom() > from.top() + kEdgeTolerance)
                continue;
            along = from.top() - c.bottom();
            break;
        }
        // The tolerance lets `along` fall to -1; squared, that would cost as much as a gap of 1,
        // so a slight overlap counts as 0.
        along = std::max<qreal>(along, 0);
        const qreal aside = across ? c.center().y() - from.center().y() : c.center().x() - from.center().x();
        const bool inBeam = across ? (c.top() < from.bottom() && c.bottom() > from.top())
                                   : (c.left() < from.right() && c.right() > from.left());
        // Distance along the move weighs more than distance aside.
        const qreal score = 13 * along * along + aside * aside;
        if (best < 0 || (inBeam && !bestInBeam) || (inBeam == bestInBeam && score < bestScore)) {
            best = i;
            bestInBeam = inBeam;
            bestScore = score;
        }
    }
    return best;
}

// Not symmetric: with a from 0 to 300 and b from 0 to 100, b's centre 50 lies in a, but a's centre
// 150 does not lie in b.
bool sameRow(const QRectF &a, const QRectF &b)
{
    return b.center().y() >= a.top() && b.center().y() <= a.bottom();
}

int nearestInNextRow(const QRectF &from, const QList<QRectF> &candidates, Direction direction)
{
    const bool down = direction == Direction::Down;
    int row = -1;
    for (int i = 0; i < candidates.size(); ++i) {
        const qreal y = candidates[i].center().y();
        if (down ? y <= from.center().y() + kEdgeTolerance : y >= from.center().y() - kEdgeTolerance)
            continue;
        if (row < 0 || (down ? y < candidates[row].center().y() : y > candidates[row].center().y()))
            row = i;
    }
    if (row < 0)
        return -1;
    const QRectF &rowRect = candidates[row];
    int best = -1;
    qreal bestGap = 0;
    qreal bestOffset = 0;
    for (int i = 0; i < candidates.size(); ++i) {
        const QRectF &c = candidates[i];
        if (!sameRow(rowRect, c))
            continue;
        const qreal gap = std::max<qreal>({0, c.left() - from.right(), from.left() - c.right()});
        const qreal offset = std::abs(c.center().x() - from.center().x());
        // Gaps within half a pixel count as equal, and then the nearer centre wins. From 100 to
        // 200, tiles at 0 to 140 and 150 to 290 both have gap 0; their centres are 80 and 70 away,
        // so the second is taken.
        if (best < 0 || gap < bestGap - 0.5 || (gap < bestGap + 0.5 && offset < bestOffset)) {
            best = i;
            bestGap = gap;
            bestOffset = offset;
        }
    }
    return best;
}

qreal shareAcross(const QRectF &a, const QRectF &b, Direction direction)
{
    const bool acrossIsVertical = !isVertical(direction);
    const qreal a0 = acrossIsVertical ? a.top() : a.left();
    const qreal a1 = acrossIsVertical ? a.bottom() : a.right();
    const qreal b0 = acrossIsVertical ? b.top() : b.left();
    const qreal b1 = acrossIsVertical ? b.bottom() : b.right();
    const qreal smaller = std::min(a1 - a0, b1 - b0);
    if (smaller <= 0)
        return 0;
    // Spans 0 to 100 and 80 to 280 overlap by 20, giving 20 / 100 = 0.2; spans that lie apart give
    // a negative overlap, raised to 0.
    return std::max<qreal>(0, std::min(a1, b1) - std::max(a0, b0)) / smaller;
}

bool beyond(const QRectF &bounds, const QRectF &span, const QRectF &r, const QRectF &rSpan, Direction direction)
{
    bool past = false;
    switch (direction) {
    case Direction::Left:
        past = r.right() <= bounds.left() + kEdgeTolerance;
        break;
    case Direction::Right:
        past = r.left() >= bounds.right() - kEdgeTolerance;
        break;
    case Direction::Up:
        past = r.bottom() <= bounds.top() + kEdgeTolerance;
        break;
    case Direction::Down:
        past = r.top() >= bounds.bottom() - kEdgeTolerance;
        break;
    }
    // With span 100 to 700, an entry at 0 to 40 shares nothing, but its region at 0 to 700
    // overlaps by 600 of the smaller 600, a share of 1, and passes.
    return past && (shareAcross(r, span, direction) >= 0.25 || shareAcross(rSpan, span, direction) >= 0.5);
}

// The list stays put if the span and its room already show. With current 0, viewSize 400, room 20
// and a span of 450 to 550, the target is 550 + 20 - 400 = 170.
qreal scrollTarget(qreal current, qreal start, qreal end, qreal viewSize, qreal room, qreal low, qreal high)
{
    qreal target = current;
    if (start - room < current)
        target = start - room;
    else if (end + room > current + viewSize)
        target = end + room - viewSize;
    // std::clamp needs its lower bound not to exceed the upper one; if high falls below low, the
    // result is low.
    return std::clamp(target, low, std::max(low, high));
}

} // namespace orvanta::focus
