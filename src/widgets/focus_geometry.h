#pragma once

#include <QList>
#include <QRectF>

// The geometry of moving the focus between tiles, apart from any item: the
// places are scene rectangles, lists of them are in reading order.
namespace orvanta::focus {

enum class Direction { Left, Right, Up, Down };

bool isVertical(Direction direction);

// The best candidate for a move from `from`: one whose near edge lies past
// from's far edge, preferring those in from's beam (overlapping it across
// the direction), then the least weighted distance; reading order breaks
// ties. Index or -1.
int nearest(const QRectF &from, const QList<QRectF> &candidates, Direction direction);

// Whether b's centre lies within a's band of rows.
bool sameRow(const QRectF &a, const QRectF &b);

// For Up or Down among tiles laid out in rows: the row nearest from (the
// first whose centre lies past from's centre), and in it the tile nearest
// across, whether or not it is in from's beam. Index or -1.
int nearestInNextRow(const QRectF &from, const QList<QRectF> &candidates, Direction direction);

// How much of a and b overlap across the direction, as a share of the
// smaller of the two extents.
qreal shareAcross(const QRectF &a, const QRectF &b, Direction direction);

// Whether r lies past the edge of bounds in the direction, and level with
// the region: r itself mostly across from span (the region's own item: a
// sidebar spans the window's height even with one entry), or r's region
// (rSpan) largely so. A strip of tabs is not beside the grid below it.
bool beyond(const QRectF &bounds, const QRectF &span, const QRectF &r, const QRectF &rSpan, Direction direction);

// Where a list scrolled to `current` along one axis goes so that the span
// from start to end shows with `room` before and after it, kept within the
// list's range from low to high.
qreal scrollTarget(qreal current, qreal start, qreal end, qreal viewSize, qreal room, qreal low, qreal high);

} // namespace orvanta::focus
