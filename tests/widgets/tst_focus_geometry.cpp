/*
 * Checks the rules by which focus moves from one rectangle to another and by which a view scrolls
 * to show it. QTest calls the function with the _data suffix first, then runs the function of the
 * same name once for every row in that table. The rows hold plain rectangles and numbers; a test
 * fetches its columns by name, makes one call into the focus namespace and compares the result.
 * Where a rectangle is picked, the result is an index into the list, or -1 when nothing qualifies.
 */
#include "widgets/focus_geometry.h"

#include <QTest>

using namespace orvanta;
using focus::Direction;

// Lets QTest store a Direction in its data tables, which hold values by meta type. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(focus::Direction)

// The geometry of focus moves, from tables of places; no window needed.
class TestFocusGeometry : public QObject
{
    Q_OBJECT

private slots:
    // The start spans 100 to 200 on both axes. Its beam is the strip it sweeps along the move: for
    // Right, everything between y 100 and 200.
    void nearest_data()
    {
        QTest::addColumn<QList<QRectF>>("candidates");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<int>("expected");
        // From (100, 100, 100, 100) in every row.
        QTest::newRow("in the beam beats a nearer one outside it")
            << QList<QRectF>{{210, 210, 50, 50}, {600, 120, 50, 50}} << Direction::Right << 1;
        // The gaps to the right edge at 200 are 200 and 50, so the later entry wins on distance.
        QTest::newRow("nearest in the beam")
            << QList<QRectF>{{400, 100, 50, 50}, {250, 150, 50, 50}} << Direction::Right << 1;
        // Its left edge at 150 falls short of the start's right edge at 200, even though it
        // reaches further right.
        QTest::newRow("behind the leading edge is no candidate")
            << QList<QRectF>{{150, 100, 100, 100}} << Direction::Right << -1;
        // The left edge lies half a pixel inside the start, 199.5 against 200, so tiles that touch
        // only after rounding stay reachable.
        QTest::newRow("a pixel's overlap still counts as past the edge")
            << QList<QRectF>{{199.5, 100, 50, 100}} << Direction::Right << 0;
        // Two equal rectangles: a later candidate has to be strictly better to replace an earlier
        // one.
        QTest::newRow("tie goes to reading order")
            << QList<QRectF>{{100, 250, 100, 50}, {100, 250, 100, 50}} << Direction::Down << 0;
        // The first is 100 below and 50 to the side, the second 30 below and 150 to the side. The
        // second wins despite its larger sideways gap.
        QTest::newRow("outside the beam: distance along weighs more")
            << QList<QRectF>{{0, 300, 50, 50}, {350, 230, 50, 50}} << Direction::Down << 1;
        QTest::newRow("up") << QList<QRectF>{{100, 0, 100, 50}, {100, 300, 100, 50}} << Direction::Up << 0;
        QTest::newRow("left") << QList<QRectF>{{0, 100, 50, 100}, {300, 100, 50, 100}} << Direction::Left << 0;
        QTest::newRow("nothing there") << QList<QRectF>{} << Direction::Left << -1;
    }
    void nearest()
    {
        QFETCH(QList<QRectF>, candidates);
        QFETCH(Direction, direction);
        QFETCH(int, expected);
        QCOMPARE(focus::nearest(QRectF(100, 100, 100, 100), candidates, direction), expected);
    }

    // Rows of cards: Down and Up go to the next row's card nearest across,
    // even one outside the beam, never two rows on.
    void nearestInNextRow_data()
    {
        QTest::addColumn<QRectF>("from");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<int>("expected");
        // Row 1 at y 0: cards at x 0, 200, 400; row 2 at y 200: one card at
        // x 600; row 3 at y 400: cards at x 0, 200.
        QTest::newRow("down to the card below") << QRectF(200, 0, 150, 150) << Direction::Down << 3;
        // Card 4 lies straight below at y 400, but the row at y 200 comes first.
        QTest::newRow("down to a short row's only card, outside the beam")
            << QRectF(0, 0, 150, 150) << Direction::Down << 3;
        // Both cards of the last row are left of x 600. Card 5 ends at 350 and card 4 at 150, so
        // card 5 is closer.
        QTest::newRow("down from the middle row: nearest across")
            << QRectF(600, 200, 150, 150) << Direction::Down << 5;
        QTest::newRow("up to the nearest across") << QRectF(200, 400, 150, 150) << Direction::Up << 3;
        QTest::newRow("up from the first row: none") << QRectF(0, 0, 150, 150) << Direction::Up << -1;
        QTest::newRow("down from the last row: none") << QRectF(0, 400, 150, 150) << Direction::Down << -1;
    }
    void nearestInNextRow()
    {
        QFETCH(QRectF, from);
        QFETCH(Direction, direction);
        QFETCH(int, expected);
        const QList<QRectF> cards{{0, 0, 150, 150},   {200, 0, 150, 150}, {400, 0, 150, 150},
                                  {600, 200, 150, 150}, {0, 400, 150, 150}, {200, 400, 150, 150}};
        // The others, numbered as in cards.
        QList<QRectF> others;
        // The start is left out of the list, so positions shift: from card 0, a find at 2 means
        // card 3.
        QList<int> numbers;
        for (int i = 0; i < cards.size(); ++i) {
            if (cards[i] != from) {
                others.append(cards[i]);
                numbers.append(i);
            }
        }
        const int found = focus::nearestInNextRow(from, others, direction);
        QCOMPARE(found < 0 ? -1 : numbers[found], expected);
    }

    // Leaving a region: the sidebar (a tall column, one entry) is beside the
    // content; a tab strip above a grid is not beside the grid.
    void beyond_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QRectF>("span");
        QTest::addColumn<QRectF>("tile");
        QTest::addColumn<QRectF>("tileSpan");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<bool>("expected");
        const QRectF sidebar(0, 0, 130, 720);
        const QRectF entry(10, 100, 110, 70);
        const QRectF content(130, 0, 1150, 720);
        // The entry at y 100 to 170 shares no height with the card at y 400 to 600. The spans make
        // them neighbours, as both regions run from 0 to 720.
        QTest::newRow("content card, left into the sidebar")
            << QRectF(160, 400, 1000, 200) << content << entry << sidebar << Direction::Left << true;
        QTest::newRow("sidebar entry, right into the content")
            << entry << sidebar << QRectF(160, 400, 200, 200) << content << Direction::Right << true;
        // The tab at x 1200 is past the grid's right edge at 1160, but the strip's y 40 to 70
        // misses the grid's 300 to 700.
        QTest::newRow("a tab strip above a grid is not beside it")
            << QRectF(160, 300, 1000, 400) << QRectF(160, 300, 1000, 400) << QRectF(1200, 40, 60, 30)
            << QRectF(1100, 40, 160, 30) << Direction::Right << false;
        // The tile starts at x 600, right of the left edge at 160, so matching spans are not
        // enough.
        QTest::newRow("not past the edge") << QRectF(160, 400, 1000, 200) << content << QRectF(600, 400, 200, 200)
                                           << content << Direction::Left << false;
    }
    void beyond()
    {
        QFETCH(QRectF, bounds);
        QFETCH(QRectF, span);
        QFETCH(QRectF, tile);
        QFETCH(QRectF, tileSpan);
        QFETCH(Direction, direction);
        QFETCH(bool, expected);
        QCOMPARE(focus::beyond(bounds, span, tile, tileSpan, direction), expected);
    }

    // A 1000-wide view over 3000 of content, 40 of room on each side.
    void scrollTarget_data()
    {
        QTest::addColumn<qreal>("current");
        QTest::addColumn<qreal>("start");
        QTest::addColumn<qreal>("end");
        QTest::addColumn<qreal>("expected");
        // QTest checks each value's type against its column, so whole numbers are written as
        // doubles here.
        QTest::newRow("in view: stays") << 0.0 << 100.0 << 300.0 << 0.0;
        // 1100 + 40 - 1000 = 140: the far edge plus its room ends up at the end of the view.
        QTest::newRow("past the far edge: brought in with room") << 0.0 << 900.0 << 1100.0 << 140.0;
        QTest::newRow("before the near edge: brought in with room") << 1000.0 << 900.0 << 1100.0 << 860.0;
        // 10 - 40 gives -30, which is held at 0.
        QTest::newRow("first card: not before the range") << 500.0 << 10.0 << 210.0 << 0.0;
        // 2990 + 40 - 1000 gives 2030, which is held at 2000.
        QTest::newRow("last card: not past the range") << 0.0 << 2900.0 << 2990.0 << 2000.0;
    }
    void scrollTarget()
    {
        QFETCH(qreal, current);
        QFETCH(qreal, start);
        QFETCH(qreal, end);
        QFETCH(qreal, expected);
        // The last position is 2000: 3000 of content less the 1000 in view.
        QCOMPARE(focus::scrollTarget(current, start, end, 1000, 40, 0, 2000), expected);
    }
};

QTEST_GUILESS_MAIN(TestFocusGeometry)
#include "tst_focus_geometry.moc"
