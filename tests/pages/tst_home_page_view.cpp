/*
 * Drives the program's real window through Qt Test against a fixture server and checks what a
 * viewer sees, where the focus goes and what is requested. A fresh server gets its canned replies
 * before a test; the test may replace some, and then start() loads the QML and picks up the window
 * and its state. From there a test acts by key, wheel, pointer or a direct call on the state,
 * waits for loading, frames and scrolling to end, and reads the item tree, the request log or the
 * pixels. Many expected numbers follow from the canned site: titles 片100 to 片111, three pages and
 * four sections.
 */
#include "app/startup.h"
#include "catalogue/api.h"
#include "navigation/navigator.h"
#include "pages/home_page/home_page_state.h"
#include "support/fixture_server.h"
#include "support/program_window.h"
#include "support/screen_reader.h"
#include "widgets/focus_navigator.h"
#include "widgets/tv_focusable_state.h"

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QPropertyAnimation>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace orvanta;
using orvanta::test::FixtureServer;
using orvanta::test::findItem;
using orvanta::test::fixture;

namespace {

// Builds a reply with consecutive ids, each title named after its id: titles(100, 12, 3) gives
// 片100 to 片111 and a pagecount of 3. The page count is passed through and not derived from count,
// so a test can pair 5000 titles with 9 pages. Tests find cards by these names and the actor line
// by 甲, so changing the pattern breaks their lookups.
std::string titles(int firstId, int count, int pagecount)
{
    std::string list;
    // The comma goes before every entry but the first, which keeps the JSON valid for any count; a
    // count of 0 gives an empty list.
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"vod_id":)" + std::to_string(firstId + i) + R"(,"vod_name":"片)" +
                std::to_string(firstId + i) + R"(","vod_remarks":"HD","vod_actor":"甲,乙"})";
    return R"({"list":[)" + list + R"(],"pagecount":)" + std::to_string(pagecount) + "}";
}

// Every item under root in the visual tree named so.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    // Collects depth first, a parent ahead of its children, and includes root itself. The walk
    // follows childItems(), the visual tree, because items a view creates hang under its content
    // item there. root must not be null.
    QList<QQuickItem *> found;
    if (root->objectName() == name)
        found << root;
    for (QQuickItem *child : root->childItems())
        found << itemsNamed(child, name);
    return found;
}

// Each of the six names becomes a chip of the 地区 row, which is where focusMoves() gets
// filter_area_美国 and filter_area_香港.
const char *kDemoAreas = R"({"code":1,"data":{"app_name":"演示站","area":"大陆,香港,台湾,美国,韩国,日本"}})";

// Top-level categories S1, S2, ...
std::string sections(int count)
{
    // Ids count from 1, so with 首页 at menu index 0 a section's index equals its type_id:
    // sidebarEntry_30 is S30 and requests t=30. thousandsOfSections() relies on that.
    std::string list;
    for (int i = 1; i <= count; ++i)
        list += std::string(i > 1 ? "," : "") + R"({"type_id":)" + std::to_string(i) + R"(,"type_name":"S)" +
                std::to_string(i) + R"(","type_pid":0})";
    return R"({"class":[)" + list + "]}";
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each run, and
// takes a slot ending in _data as the table for the test of the same name. Helpers therefore stay
// above the private slots label; below it, one without arguments would be run as a test.
class TestHomePageView : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    // Owns the window and everything under it, so window and state are valid just as long as this
    // engine lives.
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Borrowed from the engine; set by start() and nulled by cleanup().
    QQuickWindow *window = nullptr;
    // Found by object name beneath the window, and owned there. Tests use it to switch sections or
    // pages without keys and to ask whether a load is running.
    HomePageState *state = nullptr;

    // Replies that should shape the startup must be set on the server before this call, because
    // loading the QML creates the state that sends the first requests. It returns with an active
    // window, but possibly before the content is in, so tests follow it with drawn() or a QTRY_
    // check.
    void start()
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        // Has to come before load(), which instantiates the QML that depends on the prepared
        // engine.
        app::prepareEngine(*engine);
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/app/MyApp.qml")));
        QVERIFY(!engine->rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // An exposed window need not be the active one, so activation is asked for separately and
        // then waited for.
        window->requestActivate();
        // Keys reach the focused tile of the active window only.
        QVERIFY(QTest::qWaitForWindowActive(window));
        state = window->findChild<HomePageState *>("homePageState");
        QVERIFY(state);
    }

    QStringList visibleTexts() { return test::visibleTexts(window->contentItem()); }

    // Sends the key and waits for its effect, so the next line may read the focus. For keys sent
    // with no wait in between there is sendKey().
    void press(Qt::Key key) { QVERIFY(test::pressAndWait(window, key)); }
    // Loaded and drawn: every list holds the tiles the new content gave it.
    bool drawn()
    {
        // Loading is looked at first, so a call that starts a load must have set isLoading() by
        // the time it returns, or this would pass on the old content. A failed startup also counts
        // as finished: the connection error rows of readableInEveryView() go through here. Gives
        // false after 10 s of loading.
        return QTest::qWaitFor([this] { return !state->isLoading(); }, 10000) && test::waitForFrame(window);
    }

    // A tile by its name, or a card of the category grid by its title.
    QQuickItem *tileNamed(const QString &name)
    {
        // Titles repeat between the home rows and the category grid, so a name starting with 片 is
        // looked up in the grid alone; any other name is taken as an object name in the whole
        // window.
        if (!name.startsWith(QStringLiteral("片")))
            return findItem(window->contentItem(), name);
        // The title is a text deep inside its card, so the search climbs from the matching text to
        // the nearest TVFocusableState, the item that takes the focus. A card the grid has not
        // built yet gives null, which is why callers poll.
        QQuickItem *grid = findItem(window->contentItem(), QStringLiteral("categoryGrid"));
        for (QQuickItem *text : itemsNamed(grid, QStringLiteral("cardName")))
            if (text->property("text").toString() == name)
                for (QQuickItem *p = text; p; p = p->parentItem())
                    if (qobject_cast<TVFocusableState *>(p))
                        return p;
        return nullptr;
    }
    // The counterpart of tileNamed(): an object name if the focused item has one, else the title
    // on the card. Without any focus it is empty, and a focused item with neither gives <unnamed>,
    // so a failed comparison tells the two cases apart.
    QString focusedTile()
    {
        QQuickItem *focused = window->activeFocusItem();
        if (!focused)
            return {};
        if (!focused->objectName().isEmpty())
            return focused->objectName();
        QQuickItem *name = findItem(focused, QStringLiteral("cardName"));
        return name ? name->property("text").toString() : QStringLiteral("<unnamed>");
    }
    // Waits until no list scrolls, as a person looks before the next key.
    static bool scrollsDoneUnder(QQuickItem *item)
    {
        // One look at the present state; the waiting is done by callers that poll it with
        // QTRY_VERIFY. Only direct children are searched for animations because the recursion
        // below visits every child item anyway, and a full search at each level would repeat the
        // work.
        for (auto *animation : item->findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly))
            if (animation->state() == QAbstractAnimation::Running)
                return false;
        const QList<QQuickItem *> children = item->childItems();
        // An item without children passes, since all_of is true for an empty range; that ends the
        // recursion.
        return std::all_of(children.begin(), children.end(), scrollsDoneUnder);
    }
    bool scrollsDone() { return scrollsDoneUnder(window->contentItem()); }
    // Delivers the event at once and returns without waiting for a frame.
    // heldKeyStopsAtTheRelease() needs this to pile up repeats between two frames, and needs the
    // autoRepeat flag to tell a repeat from a new press.
    void sendKey(QEvent::Type type, int key, bool autoRepeat)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QGuiApplication::sendEvent(window, &event);
    }

    // The window sizes a viewer tries: 16:9 small to large, and square.
    static void sizeRows()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("960x540") << QSize(960, 540);
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1000x1000") << QSize(1000, 1000);
    }
    // A resize request may be carried out later by the window system, so the size is polled for up
    // to 5 s before a frame is awaited. Measuring sooner would read the old layout.
    bool resizeTo(QSize size)
    {
        window->resize(size);
        return QTest::qWaitFor([&] { return window->size() == size; }, 5000) && test::waitForFrame(window);
    }
    bool wholeInWindow(QQuickItem *item)
    {
        // Half a pixel of slack on each side absorbs rounding from scaled layouts: a bottom edge
        // at 540.3 in a window 540 high still counts as inside.
        const QRectF place = FocusNavigator::sceneRect(item);
        return place.top() >= -0.5 && place.left() >= -0.5 && place.bottom() <= window->height() + 0.5
               && place.right() <= window->width() + 0.5;
    }
    // The tiles of a horizontal list, left to right.
    static QList<QQuickItem *> tilesOf(QQuickItem *list)
    {
        QList<QQuickItem *> found;
        for (TVFocusableState *tile : FocusNavigator::tiles(list))
            found << tile;
        // Sorted by place on screen, as callers pick by position: first() has to be the leftmost
        // card and at(3) the fourth from the left.
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            return FocusNavigator::sceneRect(a).left() < FocusNavigator::sceneRect(b).left();
        });
        return found;
    }
    // Turns the wheel over the item's centre. The angle is in eighths of a degree, so 120 is one
    // notch of a common mouse wheel; a negative y scrolls down and a negative x scrolls on to the
    // right. The pixel delta stays empty, as with a wheel that reports notches.
    void wheel(QQuickItem *over, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at = over->mapToScene(QPointF(over->width() / 2, over->height() / 2));
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QGuiApplication::sendEvent(window, &event);
    }
    void pointAt(QQuickItem *item)
    {
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        // Arrives in two moves, so the item still sees the pointer move when it already rested on
        // the centre.
        QTest::mouseMove(window, at - QPoint(3, 3));
        QTest::mouseMove(window, at);
    }

    // The contrast, as WCAG counts it, of a text on screen: its most common
    // colour (the ground) against the colour farthest from it in lightness
    // (the strokes' cores).
    double contrastOf(QQuickItem *text)
    {
        // The colours are taken from the rendered window, so glow, opacity and whatever lies
        // behind the text count as the viewer sees them. Run focusSettled() or waitForFrame()
        // first, or a half-faded picture is measured.
        const QImage shot = window->grabWindow();
        // Clipped to the picture, because pixel() needs coordinates inside it. For a text wholly
        // outside, the box is empty, no colour is counted and the result is 1, which fails a 4.5
        // threshold.
        const QRect box = text->mapRectToScene(text->boundingRect()).toAlignedRect().intersected(shot.rect());
        // Relative luminance from 0 for black to 1 for white: each channel is made linear, then
        // weighted by how bright the eye finds it.
        const auto luminance = [](QRgb c) {
            const auto channel = [](int v) {
                const double x = v / 255.0;
                return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
        };
        QHash<QRgb, int> counts;
        // The mask drops the alpha byte, so equal colours fall into one count.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ++counts[shot.pixel(x, y) & 0xFFFFFF];
        QRgb ground = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                ground = it.key();
            }
        const double g = luminance(ground);
        // Starts at the ground itself, so a box of a single colour ends with far equal to g and a
        // ratio of 1.
        double far = g;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (std::abs(luminance(it.key()) - g) > std::abs(far - g))
                far = luminance(it.key());
        // The lighter goes on top, so light text on dark and dark on light give the same figure.
        // Black on white is (1 + 0.05) / (0 + 0.05) = 21.
        return (std::max(g, far) + 0.05) / (std::min(g, far) + 0.05);
    }
    // The focus has grown the tile and lit its glow (both fade in).
    bool focusSettled(QQuickItem *tile)
    {
        // The tile names its own target scale, so the wait follows the design and holds no fixed
        // number.
        const qreal grown = tile->property("focusScale").toReal();
        if (!QTest::qWaitFor([&] { return qFuzzyCompare(tile->scale(), grown); }, 3000))
            return false;
        // The scale can be polled but the glow is not, so its fade gets a fixed time before the
        // last frame is awaited.
        QTest::qWait(300);
        return test::waitForFrame(window);
    }
    // Gives the first shown text that contains the part, or null. Matching a part lets a caller
    // find a line without knowing all of it, such as the actors by 甲.
    QQuickItem *textUnder(QQuickItem *root, const QString &part)
    {
        for (const test::ShownText &t : test::shownTexts(root))
            if (t.text.contains(part))
                return t.item;
        return nullptr;
    }

private slots:
    // Runs before every test and every data row, so a reply or handler changed by one does not
    // reach the next.
    void init()
    {
        server = std::make_unique<FixtureServer>();
        // Twelve titles on page 1 of 3: expectations such as 片111 as a row's last card and 第 1 / 3
        // 页 come from these arguments.
        test::serveSite(*server, test::Site::fromFixtures(titles(100, 12, 3)));
        // Set before start() creates the state. It is longer than the 10 s drawn() allows for
        // loading.
        HomePageState::setStartupTimeoutMs(20000);
    }
    // The engine goes first, taking the window and state with it, so the program is gone before
    // the server it talks to. The two borrowed pointers dangle from then on and are nulled.
    void cleanup()
    {
        engine.reset();
        server.reset();
        window = nullptr;
        state = nullptr;
    }

    // Walks from the home section into a category, then a filter, then the next page, checking at
    // each stop both the texts shown and the request sent.
    void homeSectionThenCategoryByKeys()
    {
        start();
        QTRY_VERIFY(visibleTexts().contains("最新综艺"));
        const QStringList home = visibleTexts();
        for (const char *text : {"首页", "电影", "连续剧", "综艺", "动漫", "搜索", "历史", "设置", "关于", "v1.9 - New Layout",
                                 "片100", "立即播放", "详情介绍", "正在热播", "最新电影"})
            QVERIFY2(home.contains(QString::fromUtf8(text)), text);

        // The update check asks for the configuration again once the rows
        // are in; that request must not land among the ones counted below.
        QTRY_COMPARE(server->requests("config").size(), size_t(2));
        // With the log emptied here, the size of 1 checked below means that choosing a section
        // costs exactly one request.
        server->clearRequests();
        press(Qt::Key_Down); // the first tile: 首页
        press(Qt::Key_Down); // 电影
        press(Qt::Key_Return);
        QVERIFY(drawn());
        QCOMPARE(state->selectedIndex(), 1);
        QCOMPARE(server->requests().size(), size_t(1));
        const auto request = server->requests().front();
        // Joined in the order they were sent, so this pins the sequence of the parameters as well
        // as their names.
        QCOMPARE(request.keys().join(','), QStringLiteral("ac,at,t_rnd,pg,num,pagesize,t,by"));
        QCOMPARE(request.value("t"), QStringLiteral("1"));
        QCOMPARE(request.value("by"), QStringLiteral("time"));

        QTRY_VERIFY(visibleTexts().contains("第 1 / 3 页"));
        const QStringList category = visibleTexts();
        for (const char *text : {"类型：", "年份：", "地区：", "排序：", "动作片", "90年代", "按热度", "上一页", "下一页"})
            QVERIFY2(category.contains(QString::fromUtf8(text)), text);

        // A filter chosen with the keyboard alone.
        QQuickItem *decade = findItem(window->contentItem(), QStringLiteral("filter_year_90年代"));
        QVERIFY(decade);
        // Focus is placed on the chip directly; how the arrows get there is the business of
        // focusMoves().
        decade->forceActiveFocus();
        press(Qt::Key_Return);
        QVERIFY(drawn());
        // The chip's label is turned into a range of years for the server: 90年代 goes out as
        // 1990-1999.
        QCOMPARE(server->requests().back().value("year"), QStringLiteral("1990-1999"));

        // Next page from the page button.
        QQuickItem *next = findItem(window->contentItem(), QStringLiteral("nextPage"));
        next->forceActiveFocus();
        press(Qt::Key_Return);
        // The page text changes once the new page is in, so the last request in the log is then
        // the one for page 2.
        QTRY_VERIFY(visibleTexts().contains("第 2 / 3 页"));
        QCOMPARE(server->requests().back().value("pg"), QStringLiteral("2"));
    }

    // A server that sends thousands of titles for a page: the grid shows the
    // 25 asked for, builds only the cards near the viewport, and the arrow
    // keys still walk down to the last card.
    void largePageIsBuiltAsItScrolls()
    {
        // Answers just the category page, known by its num of 25, and gives nullopt for the rest,
        // so the home rows and sections do not get the 5000 titles.
        server->setHandler([](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            if (r.value("ac") == "videolist" && r.value("num") == "25")
                return FixtureServer::json(titles(1000, 5000, 9));
            return std::nullopt;
        });
        start();
        QVERIFY(drawn());
        state->activateMenuEntry(1);
        QVERIFY(drawn());
        // The reply held 5000 titles; the model keeps the number requested, 片1000 to 片1024.
        QCOMPARE(state->videos()->count(), 25);
        QTRY_VERIFY(visibleTexts().contains("片1000"));
        // One cardName text belongs to one card, so counting them counts the cards that exist,
        // whether in view or not.
        const auto cardsBuilt = [this] {
            return itemsNamed(window->contentItem(), QStringLiteral("cardName")).size();
        };
        // Above 0 shows that cards are there at all; below 25 shows that the grid did not build
        // the full page at once.
        QVERIFY2(cardsBuilt() > 0 && cardsBuilt() < 25, qPrintable(QString::number(cardsBuilt())));

        QQuickItem *grid = findItem(window->contentItem(), QStringLiteral("categoryGrid"));
        QVERIFY(grid);
        // Empty whenever the focus is not on a card, so the loops below can compare it at every
        // step without a null check.
        const auto focusedName = [this]() -> QString {
            QQuickItem *focused = window->activeFocusItem();
            QQuickItem *name = focused ? findItem(focused, QStringLiteral("cardName")) : nullptr;
            return name ? name->property("text").toString() : QString();
        };
        // Into the grid: the first card.
        QQuickItem *first = nullptr;
        for (QQuickItem *name : itemsNamed(window->contentItem(), QStringLiteral("cardName")))
            if (name->property("text").toString() == QStringLiteral("片1000"))
                first = name;
        QVERIFY(first);
        // Climbs from the title text to the tile around it, as the text itself cannot take the
        // tile's focus.
        for (QQuickItem *p = first; p; p = p->parentItem()) {
            if (p->inherits("orvanta::TVFocusableState") || p->property("focusScale").isValid()) {
                p->forceActiveFocus();
                break;
            }
        }
        QCOMPARE(focusedName(), QStringLiteral("片1000"));
        // Down and Right together move six cards on in a grid five wide: 1000, 1006, 1012, 1018,
        // 1024, so four rounds suffice. The bound of 12 ends the loop if the focus gets stuck, and
        // the comparison after it then reports where.
        for (int i = 0; i < 12 && focusedName() != QStringLiteral("片1024"); ++i) {
            press(Qt::Key_Down);
            press(Qt::Key_Right);
        }
        // For a grid with another number of columns, where the diagonal may meet the right edge
        // before the last row. It does nothing when 片1024 already has the focus.
        for (int i = 0; i < 6 && focusedName() != QStringLiteral("片1024"); ++i)
            press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("片1024"));
        // The last card can be focused without the grid having moved if everything fits, so the
        // scroll is checked by itself.
        QVERIFY(grid->property("contentY").toReal() > 0);
        QTRY_VERIFY(visibleTexts().contains("片1024"));

        // The next page starts at its top: filters and first cards in view.
        QTRY_VERIFY(grid->findChildren<QPropertyAnimation *>().isEmpty());
        // Called on the state, not by the button, so the grid is still scrolled down when the new
        // page arrives and has to return to its top by itself.
        state->nextPage();
        QVERIFY(drawn());
        QTRY_VERIFY(visibleTexts().contains("第 2 / 9 页"));
        QTRY_COMPARE(grid->property("contentY").toReal(), grid->property("originY").toReal());
    }

    // Thousands of sections: the sidebar builds the entries in view, and the
    // arrow keys walk it and scroll it.
    void thousandsOfSections()
    {
        // Set before start(), because the sections are read during startup.
        server->setReply("list", FixtureServer::json(sections(10000)));
        start();
        QVERIFY(drawn());
        // The 10000 sections plus five entries of the program's own: 首页 ahead of them, then 搜索,
        // 历史, 设置 and 关于.
        QCOMPARE(state->menu()->rowCount(), 10005);
        QQuickItem *entries = findItem(window->contentItem(), QStringLiteral("sidebarEntries"));
        QVERIFY(entries);
        // A list view parents the entries it creates to its content item, so the children there
        // show how many have been built.
        const auto entriesBuilt = [entries] {
            return entries->property("contentItem").value<QQuickItem *>()->childItems().size();
        };
        // The upper bound leaves room for entries kept just outside the view; 10005 would mean
        // that every row was built.
        QVERIFY2(entriesBuilt() > 0 && entriesBuilt() < 100, qPrintable(QString::number(entriesBuilt())));
        findItem(window->contentItem(), QStringLiteral("sidebarEntry_0"))->forceActiveFocus();
        for (int i = 0; i < 30; ++i)
            press(Qt::Key_Down);
        QCOMPARE(window->activeFocusItem()->objectName(), QStringLiteral("sidebarEntry_30"));
        QVERIFY(entries->property("contentY").toReal() > 0);
        press(Qt::Key_Return);
        QVERIFY(drawn());
        // Entry 30 is S30, as 首页 takes index 0, so its id goes out as t.
        QCOMPARE(server->requests().back().value("t"), QStringLiteral("30"));
    }

    // The About page shows the site's own name, version and address, and the
    // program's own when the site configuration has none.
    void aboutPage_data()
    {
        // An empty config keeps the reply init() installed; any other text replaces it. The absent
        // column catches a label left standing with no value beside it.
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("site configured") << QString() << QStringList{"演示站", "版本号：v2.3.4", "官方网址", "https://vod.example.org"}
                                         << QStringList{};
        QTest::newRow("no site") << R"({"data":{}})" << QStringList{"Orvanta", "版本号：v1.0.0"}
                                 << QStringList{"官方网址"};
    }
    void aboutPage()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        if (!config.isEmpty())
            server->setReply("config", FixtureServer::json(config.toStdString()));
        start();
        QVERIFY(drawn());
        // 关于 is the last of nine entries: 首页, four sections, 搜索, 历史, 设置, 关于.
        state->activateMenuEntry(8);
        const QStringList texts = visibleTexts();
        for (const QString &text : shown)
            QVERIFY2(texts.contains(text), qPrintable(text));
        for (const QString &text : absent)
            QVERIFY2(!texts.contains(text), qPrintable(text));
    }

    // A list of sections that comes back empty is treated as a failed connection, which brings up
    // the error screen without cutting the server off.
    void errorScreenAndRetry()
    {
        server->setReply("list", FixtureServer::json(R"({"class":[]})"));
        start();
        QTRY_VERIFY(visibleTexts().contains("网络连接困难"));
        QVERIFY(visibleTexts().contains("连接 API 服务器超时，请检查您的网络设置"));
        QVERIFY(visibleTexts().contains("立即重试"));

        // The good reply must be in place before Return is pressed on the retry button, since the
        // retry asks for the sections again.
        server->setReply("list", FixtureServer::json(fixture("categories.json")));
        // The retry takes the focus by itself; from 首页, Right lands on it
        // too, and Right again on 设置 beside it.
        QQuickItem *retry = findItem(window->contentItem(), QStringLiteral("retryButton"));
        // Looked up once, after the error texts are known to be shown; the null test keeps a
        // missing button a plain failure.
        QTRY_VERIFY(retry && retry->hasActiveFocus());
        QVERIFY(FocusNavigator::instance()->focusTile(findItem(window->contentItem(), QStringLiteral("sidebarEntry_0")), false));
        press(Qt::Key_Right);
        QVERIFY(retry->hasActiveFocus());
        press(Qt::Key_Right);
        QVERIFY(findItem(window->contentItem(), QStringLiteral("errorSettingsButton"))->hasActiveFocus());
        press(Qt::Key_Left);
        QVERIFY(retry->hasActiveFocus());
        // The focus has gone to 设置 and back, so this also shows that the button still works after
        // losing the focus.
        press(Qt::Key_Return);
        QTRY_VERIFY(visibleTexts().contains("最新综艺"));
        QVERIFY(!visibleTexts().contains("网络连接困难"));
    }

    // The second call follows with no event handling in between, so the first transition cannot
    // have finished. openDetail() has to refuse it by returning false, and the depth of 2
    // afterwards is the browse screen plus one detail page.
    void aSecondOpenDuringTheTransitionIsIgnored()
    {
        start();
        QVERIFY(drawn());
        QVERIFY(Navigator::instance()->openDetail(QStringLiteral("100")));
        QVERIFY(!Navigator::instance()->openDetail(QStringLiteral("101")));
        QTRY_VERIFY(test::settled());
        QCOMPARE(test::depth(), 2);
    }

    // Every view of the browse screen, at the two common sizes: no text is
    // drawn smaller than a sofa's distance allows.
    void readableInEveryView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("menuEntry");
        QTest::addColumn<bool>("startupFails");
        QTest::addColumn<QString>("shows");
        // Five views at two sizes make ten rows. The last column is a text that appears only once
        // the view in question is up, so the test does not measure the one before it.
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
            const QString at = QStringLiteral(" %1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable("home" + at)) << size << 0 << false << "正在热播";
            QTest::newRow(qPrintable("category" + at)) << size << 1 << false << "第 1 / 3 页";
            QTest::newRow(qPrintable("settings" + at)) << size << 7 << false << "片库地址";
            QTest::newRow(qPrintable("about" + at)) << size << 8 << false << "官方网址";
            QTest::newRow(qPrintable("connection error" + at)) << size << 0 << true << "立即重试";
        }
    }
    void readableInEveryView()
    {
        QFETCH(QSize, size);
        QFETCH(int, menuEntry);
        QFETCH(bool, startupFails);
        QFETCH(QString, shows);
        if (startupFails)
            server->setReply("list", FixtureServer::json(R"({"class":[]})"));
        start();
        // Resized ahead of the first drawn(), and the content item is awaited because the layout
        // follows its size and not the window's.
        window->resize(size);
        QTRY_COMPARE(window->contentItem()->size(), QSizeF(size));
        QVERIFY(drawn());
        // Rows with entry 0 stay on 首页, which for the failing startup is where the error screen
        // shows.
        state->activateMenuEntry(menuEntry);
        QTRY_VERIFY(visibleTexts().contains(shows));
        QVERIFY(drawn());
        // The smallest size allowed depends on the window's height, so a text that stays the same
        // number of pixels at 1920x1080 may pass at 1280x720 and fail here. The list names each
        // offender for the message.
        const QStringList tooSmall = test::textsBelow(window->contentItem(), test::minimumTextPixels(size.height()));
        QVERIFY2(tooSmall.isEmpty(), qPrintable(tooSmall.join(QStringLiteral(", "))));
    }

    // Arrow keys on the browse screen as a remote's user meets them: each
    // row starts on a tile, presses keys, and names the tile focused after.
    void focusMoves_data()
    {
        // Section is the menu index opened first: 0 for 首页, 1 for 电影. Tile names follow
        // tileNamed(), and keys are separated by single spaces.
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("startTile");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // The sidebar keeps Up and Down and stops at its ends.
        QTest::newRow("Up on 首页 stays") << 1 << "sidebarEntry_0" << "Up" << "sidebarEntry_0";
        QTest::newRow("Down on the last entry stays") << 1 << "sidebarEntry_8" << "Down" << "sidebarEntry_8";
        // Traced: entry 0, 1, 2, then back to 1.
        QTest::newRow("Up and Down walk the sidebar") << 1 << "sidebarEntry_0" << "Down Down Up" << "sidebarEntry_1";
        // Leaving a region and coming back.
        QTest::newRow("Left from the grid: the section shown")
            << 1 << "片107" << "Left Left Left" << "sidebarEntry_1";
        // Traced in a grid five wide: 107, 106, 105, then entry 1 of the sidebar, 2, 3. Right goes
        // back to 片105, where the focus left the grid, though the sidebar focus has moved on.
        // Moving without Return leaves the section as it was.
        QTest::newRow("Right from the sidebar: the card left")
            << 1 << "片107" << "Left Left Left Down Down Right" << "片105";
        QTest::newRow("Left from the filter bar: the section shown")
            << 1 << "filter_order_全部" << "Left" << "sidebarEntry_1";
        // Up leaves the grid for the filter bar; Down must return to the fourth card and not to
        // whichever lies under the chip.
        QTest::newRow("Up then Down: back on the card") << 1 << "片103" << "Up Down" << "片103";
        // Traced: 美国, 按热度, a card, then 按热度 again, the chip from which the grid was entered.
        QTest::newRow("Down then Up: back on the chip")
            << 1 << "filter_area_美国" << "Down Down Up" << "filter_order_按热度";
        // Rows of chips, with the filter bar's three-chip 排序 row.
        QTest::newRow("Down from 地区 美国: the 排序 row") << 1 << "filter_area_美国" << "Down" << "filter_order_按热度";
        // The 排序 row ends before the third column, so its last chip is the nearest one.
        QTest::newRow("Up from the grid's third column: the 排序 row")
            << 1 << "片102" << "Up" << "filter_order_按热度";
        QTest::newRow("Down from the 排序 row: the card under it") << 1 << "filter_order_全部" << "Down" << "片100";
        // The focus starts here with no way back to remember, so the place on screen decides and
        // gives 香港, even though Down from 美国 ends on this same chip.
        QTest::newRow("Up from 排序 按热度: the 地区 chip above")
            << 1 << "filter_order_按热度" << "Up" << "filter_area_香港";
        QTest::newRow("Right at a row's end stays in it")
            << 1 << "filter_order_按热度" << "Right" << "filter_order_按热度";
        // Edges with nothing beyond.
        QTest::newRow("Up at the filter bar's top stays") << 1 << "filter_type_全部" << "Up" << "filter_type_全部";
        // 片104 is the fifth card and ends the first row; Right does not wrap to 片105.
        QTest::newRow("Right at the grid's edge stays") << 1 << "片104" << "Right" << "片104";
        QTest::newRow("Up at the featured block stays") << 0 << "featuredPlay" << "Up" << "featuredPlay";
        // Traced: 详情介绍, 立即播放, then the sidebar on the section shown.
        QTest::newRow("Left from the featured block: 首页")
            << 0 << "featuredDetails" << "Left Left" << "sidebarEntry_0";
        // Traced: featuredDetails, featuredPlay, entry 0, entry 1, then back to featuredPlay, the
        // button the focus left last.
        QTest::newRow("Right from the sidebar: the button left")
            << 0 << "featuredDetails" << "Left Left Down Right" << "featuredPlay";
    }
    void focusMoves()
    {
        QFETCH(int, section);
        QFETCH(QString, startTile);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        // The demo catalogue's areas: 地区 reaches well right of the 排序 row.
        server->setReply("config", FixtureServer::json(kDemoAreas));
        start();
        QVERIFY(drawn());
        state->activateMenuEntry(section);
        QVERIFY(drawn());
        // The tile is looked up again at each poll, because its view may not have built it yet.
        QTRY_VERIFY(tileNamed(startTile) && test::shown(tileNamed(startTile)));
        QVERIFY(FocusNavigator::instance()->focusTile(tileNamed(startTile)));
        QTRY_VERIFY(scrollsDone());
        const QHash<QString, Qt::Key> named{
            {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}};
        // Scrolling has to end after every key, since where the next arrow leads can depend on
        // where the tiles stand.
        for (const QString &key : keys.split(' ')) {
            press(named.value(key));
            QTRY_VERIFY(scrollsDone());
        }
        QCOMPARE(focusedTile(), expected);
    }

    // The last card of a home row scrolls fully into view, with the row's
    // space after it.
    void lastCardOfARowShowsWhole()
    {
        start();
        QVERIFY(drawn());
        QQuickItem *row = findItem(window->contentItem(), QStringLiteral("homeRow_正在热播"));
        QVERIFY(row);
        QTRY_VERIFY(findItem(window->contentItem(), QStringLiteral("featuredPlay")));
        // Starts on the featured block so that Down enters the first row the way a viewer would.
        FocusNavigator::instance()->focusTile(findItem(window->contentItem(), QStringLiteral("featuredPlay")));
        press(Qt::Key_Down);
        QTRY_VERIFY(scrollsDone());
        QVERIFY(test::isInside(window->activeFocusItem(), row));
        // Twelve titles: eleven steps lead from 片100 to 片111.
        for (int i = 0; i < 11; ++i) {
            press(Qt::Key_Right);
            QTRY_VERIFY(scrollsDone());
        }
        QQuickItem *card = window->activeFocusItem();
        QCOMPARE(focusedTile(), QStringLiteral("片111"));
        // Mapped through the parent, so the card's own scale is left out and this is its place in
        // the row's layout. The last check maps through the card itself and so includes the
        // growth.
        const QRectF place = card->parentItem()->mapRectToScene(QRectF(card->x(), card->y(), card->width(), card->height()));
        // At least 20 pixels must remain to the right of the card, which shows that the row
        // scrolled past the card's edge to its closing margin.
        QVERIFY2(place.right() + 20 <= window->width() + 0.5, qPrintable(QString::number(place.right())));
        // Grown by its focus, it is still inside the window.
        QTRY_COMPARE(card->scale(), 1.1);
        QVERIFY(card->mapRectToScene(card->boundingRect()).right() <= window->width());
    }

    // A held Down on a sidebar of thousands: repeats queued while no frame
    // was drawn move one step, repeats as the platform sends them move one
    // step each, and nothing moves on after the release.
    void heldKeyStopsAtTheRelease()
    {
        server->setReply("list", FixtureServer::json(sections(10000)));
        start();
        QVERIFY(drawn());
        QQuickItem *entries = findItem(window->contentItem(), QStringLiteral("sidebarEntries"));
        QVERIFY(entries);
        // Cuts the prefix off the object name, so sidebarEntry_32 gives 32 and steps can be
        // counted by subtraction.
        const auto focusedIndex = [this] {
            return focusedTile().mid(int(qstrlen("sidebarEntry_"))).toInt();
        };
        QVERIFY(FocusNavigator::instance()->focusTile(findItem(window->contentItem(), QStringLiteral("sidebarEntry_0"))));
        QTRY_VERIFY(scrollsDone());
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        // Two frames: the first has surely reached every receiver by then.
        const auto nextFrame = [&] {
            // Needs the count to rise by two: a count of 7 at the start is enough at 9.
            const qsizetype seen = frames.count();
            return QTest::qWaitFor([&] { return frames.count() > seen + 1; }, 5000);
        };

        // A stall: forty repeats arrive at once.
        QVERIFY(nextFrame());
        // All of these are delivered in one go with no event loop running between them, so no
        // frame can be drawn before the release.
        sendKey(QEvent::KeyPress, Qt::Key_Down, false);
        for (int i = 0; i < 40; ++i)
            sendKey(QEvent::KeyPress, Qt::Key_Down, true);
        sendKey(QEvent::KeyRelease, Qt::Key_Down, false);
        const int afterStall = focusedIndex();
        // The press itself makes one step and the forty repeats together at most one more; a queue
        // worked off step by step would end near 41.
        QVERIFY2(afterStall >= 1 && afterStall <= 2, qPrintable(QString::number(afterStall)));

        // Held as the platform repeats it: a step a repeat, then the release.
        QVERIFY(nextFrame());
        // This time a frame passes before each repeat, so none of them may be dropped.
        sendKey(QEvent::KeyPress, Qt::Key_Down, false);
        for (int i = 0; i < 30; ++i) {
            QVERIFY(nextFrame());
            sendKey(QEvent::KeyPress, Qt::Key_Down, true);
        }
        sendKey(QEvent::KeyRelease, Qt::Key_Down, false);
        const int released = focusedIndex();
        // One step for the press and thirty for the repeats: from entry 1 the focus ends on 32.
        QCOMPARE(released, afterStall + 31);
        // The position is noted at the release; after four more frames both it and the focus must
        // be unchanged, so no scroll is left running on.
        const qreal scrolled = entries->property("contentY").toReal();
        QVERIFY(scrolled > 0);
        QVERIFY(nextFrame());
        QVERIFY(nextFrame());
        QVERIFY(scrollsDone());
        QCOMPARE(focusedIndex(), released);
        QCOMPARE(entries->property("contentY").toReal(), scrolled);
    }

    // The arrows pass over a page button with no page behind it.
    void unavailablePageButtonIsSkipped()
    {
        start();
        QVERIFY(drawn());
        state->activateMenuEntry(1);
        QTRY_VERIFY(visibleTexts().contains("第 1 / 3 页"));
        QQuickItem *next = findItem(window->contentItem(), QStringLiteral("nextPage"));
        QVERIFY(next && FocusNavigator::instance()->focusTile(next));
        // Left picks its target by place, so any scroll that brought the button into view has to
        // finish first.
        QVERIFY(test::waitUntilFocusStill(window));
        press(Qt::Key_Left);
        QVERIFY(test::waitUntilFocusStill(window));
        // Page 1 has nothing before it. Where the focus goes instead is left open; it just must
        // not be that button.
        QVERIFY(window->activeFocusItem() != findItem(window->contentItem(), QStringLiteral("previousPage")));
        // On page 2 both have a page: Left reaches 上一页.
        QVERIFY(FocusNavigator::instance()->focusTile(next));
        press(Qt::Key_Return);
        QTRY_VERIFY(visibleTexts().contains("第 2 / 3 页"));
        QVERIFY(drawn());
        // The new page shows from its top; the focus stays for the next page.
        QQuickItem *grid = findItem(window->contentItem(), QStringLiteral("categoryGrid"));
        QTRY_COMPARE(grid->property("contentY").toReal(), grid->property("originY").toReal());
        // The grid returned to its top, yet the focus must still be on the button, so pressing
        // Return again would turn another page.
        QCOMPARE(window->activeFocusItem(), next);
        QVERIFY(FocusNavigator::instance()->focusTile(next));
        press(Qt::Key_Left);
        QVERIFY(test::waitUntilFocusStill(window));
        QCOMPARE(window->activeFocusItem(), findItem(window->contentItem(), QStringLiteral("previousPage")));
    }

    // With a pagecount of 0 neither button leads anywhere, and Return on either must not send a
    // request.
    void pageButtonsWithoutPages()
    {
        server->setHandler([](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            if (r.value("ac") == "videolist" && r.value("num") == "25")
                return FixtureServer::json(R"({"list":[],"pagecount":0})");
            return std::nullopt;
        });
        start();
        QVERIFY(drawn());
        state->activateMenuEntry(1);
        QTRY_VERIFY(visibleTexts().contains("第 1 / 0 页"));
        server->clearRequests();
        for (const char *name : {"previousPage", "nextPage"}) {
            // Focus is forced because the arrows pass over such a button; this tests the button's
            // own refusal.
            findItem(window->contentItem(), QString::fromLatin1(name))->forceActiveFocus();
            press(Qt::Key_Return);
        }
        // Nothing can be polled for when the expected result is that nothing happens, so a request
        // gets 100 ms to turn up.
        QTest::qWait(100);
        QCOMPARE(server->requestCount(), size_t(0));
    }

    // After a resize the focused tile is scrolled fully into view again and
    // keeps the focus: a card of the last home row, a card of the grid.
    void focusedTileInViewAfterResize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("inGrid");
        const QList<QSize> sizes{{960, 540}, {1000, 1000}, {1920, 1080}};
        // Three sizes with two kinds of tile make six rows; the sizes cover a narrower, a square
        // and a larger window.
        for (const QSize size : sizes) {
            const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            QTest::newRow(name + " home row") << size << false;
            QTest::newRow(name + " grid") << size << true;
        }
    }
    void focusedTileInViewAfterResize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, inGrid);
        start();
        QVERIFY(drawn());
        QQuickItem *tile = nullptr;
        if (inGrid) {
            state->activateMenuEntry(1);
            QVERIFY(drawn());
            // The inner parentheses hold an assignment, so each poll looks again and the tile
            // found stays in the variable. 片104 sits at the grid's right edge, where a narrower
            // window would cut it off first.
            QTRY_VERIFY((tile = tileNamed(QStringLiteral("片104"))));
        } else {
            QList<QQuickItem *> rows;
            for (QQuickItem *item : itemsNamed(window->contentItem(), QStringLiteral("homeRow_最新动漫")))
                rows << item;
            QCOMPARE(rows.size(), 1);
            // Far below the view, the row has made no cards yet; scrolled
            // near, it makes them.
            QCOMPARE(tilesOf(rows.first()).size(), 0);
            QQuickItem *page = findItem(window->contentItem(), QStringLiteral("contentScroller"));
            QVERIFY(page);
            // The largest contentY that still fills the view: content height less view height,
            // which is the bottom of the page.
            page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
            QTRY_VERIFY(tilesOf(rows.first()).size() >= 4);
            // The fourth card from the left, so the row has to keep its sideways place as well as
            // the page its height.
            tile = tilesOf(rows.first()).at(3);
        }
        QVERIFY(FocusNavigator::instance()->focusTile(tile, false));
        QTRY_VERIFY(scrollsDone());
        // Makes sure the tile was in view beforehand, so a failure after the resize is down to the
        // resize.
        QVERIFY(wholeInWindow(tile));
        QVERIFY(resizeTo(size));
        QTRY_VERIFY(wholeInWindow(tile));
        // Compares the item itself: the same card must keep the focus, not a new one built in its
        // place.
        QCOMPARE(window->activeFocusItem(), tile);
        QVERIFY(tile->property("isFocused").toBool());
    }

    // Every sidebar entry, 关于 last, fits under the logo at each size.
    void sidebarEntriesFit_data() { sizeRows(); }
    void sidebarEntriesFit()
    {
        QFETCH(QSize, size);
        start();
        QVERIFY(resizeTo(size));
        QVERIFY(drawn());
        const int count = state->menu()->rowCount();
        // Four sections and five entries of the program's own. The fixed number catches a menu
        // that came up short, which would fit too easily.
        QCOMPARE(count, 9);
        for (int i = 0; i < count; ++i) {
            QQuickItem *entry = findItem(window->contentItem(), QStringLiteral("sidebarEntry_%1").arg(i));
            QVERIFY(entry);
            QTRY_VERIFY2(wholeInWindow(entry), qPrintable(QStringLiteral("%1: %2 in %3").arg(i).arg(
                                                   FocusNavigator::sceneRect(entry).bottom()).arg(window->height())));
        }
        // If everything fits, the mark for more entries below must be off.
        QTRY_VERIFY(!findItem(window->contentItem(), QStringLiteral("sidebarMoreBelow"))->property("shown").toBool());
    }

    // More sections than fit: the sidebar says it scrolls, at both ends.
    void sidebarShowsItScrolls()
    {
        // Twelve sections and the five own entries make 17 rows, so the last one is
        // sidebarEntry_16.
        server->setReply("list", FixtureServer::json(sections(12)));
        start();
        QVERIFY(drawn());
        QQuickItem *above = findItem(window->contentItem(), QStringLiteral("sidebarMoreAbove"));
        QQuickItem *below = findItem(window->contentItem(), QStringLiteral("sidebarMoreBelow"));
        QTRY_VERIFY(below->isVisible() && !above->isVisible());
        QQuickItem *last = findItem(window->contentItem(), QStringLiteral("sidebarEntry_16"));
        // Focusing the last entry scrolls the list to its end, which must swap the two marks.
        QVERIFY(last && FocusNavigator::instance()->focusTile(last, false));
        QTRY_VERIFY(above->isVisible() && !below->isVisible());
        QVERIFY(wholeInWindow(last));
    }

    // The chips of a filter row never cover its label and all stay in view:
    // at a narrow size they wrap.
    void filterChipsClearOfTheirLabel_data() { sizeRows(); }
    void filterChipsClearOfTheirLabel()
    {
        QFETCH(QSize, size);
        start();
        QVERIFY(resizeTo(size));
        QVERIFY(drawn());
        state->activateMenuEntry(1);
        QVERIFY(drawn());
        // What is wrong with the chips' places; empty when nothing is.
        const auto misplaced = [this]() -> QString {
            const QList<QQuickItem *> labels =
                itemsNamed(window->contentItem(), QStringLiteral("filterLabel_type"))
                + itemsNamed(window->contentItem(), QStringLiteral("filterLabel_year"))
                + itemsNamed(window->contentItem(), QStringLiteral("filterLabel_area"))
                + itemsNamed(window->contentItem(), QStringLiteral("filterLabel_order"));
            // One label for each of the four filters; a missing one is reported here, as its chips
            // would otherwise go unchecked.
            if (labels.size() != 4)
                return QStringLiteral("%1 filter labels").arg(labels.size());
            int chips = 0;
            for (QQuickItem *label : labels) {
                // filterLabel_year gives year, which with the prefix and an underscore matches
                // chips such as filter_year_90年代.
                const QString key = label->objectName().mid(int(qstrlen("filterLabel_")));
                const QRectF labelPlace = FocusNavigator::sceneRect(label);
                QList<QRectF> places;
                for (TVFocusableState *chip : FocusNavigator::tiles(window->contentItem())) {
                    if (!chip->objectName().startsWith(QStringLiteral("filter_") + key + u'_'))
                        continue;
                    const QRectF place = FocusNavigator::sceneRect(chip);
                    const auto where = [](const QRectF &r) {
                        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
                    };
                    // Holds for wrapped lines too: a chip on the second line must also start to
                    // the right of the label, not under it.
                    if (place.left() < labelPlace.right())
                        return chip->objectName() + QStringLiteral(" at ") + where(place)
                               + QStringLiteral(" covers its label at ") + where(labelPlace);
                    if (!wholeInWindow(chip))
                        return chip->objectName() + QStringLiteral(" at ") + where(place)
                               + QStringLiteral(" leaves the window");
                    // Compared with the chips of this row already seen, so each pair is tested
                    // once. Edges that merely touch do not count as an overlap.
                    for (const QRectF &other : std::as_const(places))
                        if (other.intersects(place))
                            return chip->objectName() + QStringLiteral(" covers another chip");
                    places << place;
                }
                if (places.isEmpty())
                    return key + QStringLiteral(" has no chips");
                chips += int(places.size());
            }
            // A bar with hardly any chips would meet every rule above, so more than 12 are
            // required for the layout to count as tested.
            return chips > 12 ? QString() : QStringLiteral("only %1 chips").arg(chips);
        };
        // The section may still be settling into its place after the frame:
        // what counts is where the chips come to rest.
        QTRY_COMPARE(misplaced(), QString());
    }

    // The plain wheel over a home row scrolls the page; sideways, with
    // Shift, or by the arrow the pointer brings, it scrolls the row.
    void wheelAndArrowsScrollHomeRows()
    {
        start();
        QVERIFY(drawn());
        QQuickItem *row = findItem(window->contentItem(), QStringLiteral("homeRow_正在热播"));
        QQuickItem *page = findItem(window->contentItem(), QStringLiteral("contentScroller"));
        QVERIFY(row && page);
        // At least four cards are needed so that the row has something to scroll to.
        QTRY_VERIFY(test::shown(row) && tilesOf(row).size() >= 4);
        const auto rowAt = [row] { return row->property("contentX").toReal(); };
        const auto pageAt = [page] { return page->property("contentY").toReal(); };
        // The start is noted and not taken as 0, because a row with a left margin can rest at
        // another value.
        const qreal rowStart = rowAt();

        // The page must move while the row stays exactly where it was, so the row may not swallow
        // the plain wheel.
        wheel(row, QPoint(0, -120));
        QTRY_VERIFY(pageAt() > 0);
        QCOMPARE(rowAt(), rowStart);
        wheel(row, QPoint(0, -120), Qt::ShiftModifier);
        QTRY_VERIFY(rowAt() > rowStart);
        const qreal shifted = rowAt();
        wheel(row, QPoint(-120, 0));
        QTRY_VERIFY(rowAt() > shifted);

        QQuickItem *on = findItem(window->contentItem(), QStringLiteral("homeRowOn_正在热播"));
        QVERIFY(on);
        // Pointing at the row is what brings its arrow up, so this comes before the click.
        pointAt(row);
        QTRY_VERIFY(on->isVisible());
        const qreal before = rowAt();
        pointAt(on);
        QTest::mouseClick(window, Qt::LeftButton, {}, on->mapToScene(QPointF(on->width() / 2, on->height() / 2)).toPoint());
        QTRY_VERIFY(rowAt() > before);
        // A click on the arrow scrolls and nothing more: no tile may have taken the focus by it.
        QVERIFY(!window->activeFocusItem() || !qobject_cast<TVFocusableState *>(window->activeFocusItem()));
    }

    // Under the pointer whatever can be clicked shows a light wash and the
    // pointing hand; a page button with no page does not.
    void hoverShowsWhatCanBeClicked()
    {
        start();
        QVERIFY(drawn());
        // Scrolls the item into view first, as a pointer outside the window would hover nothing,
        // then checks the three signs: the hovered state, the cursor and the wash.
        const auto pointsAsButton = [this](QQuickItem *item) {
            QVERIFY(item);
            FocusNavigator::instance()->ensureVisible(item, false);
            QVERIFY(test::waitForFrame(window));
            pointAt(item);
            QTRY_VERIFY2(item->property("hovered").toBool(), qPrintable(item->objectName()));
            QTRY_COMPARE(window->cursor().shape(), Qt::PointingHandCursor);
            QTRY_VERIFY(test::shown(findItem(item, QStringLiteral("hoverWash"))));
        };
        // A card of a home row, under the row's wheel area.
        QQuickItem *row = findItem(window->contentItem(), QStringLiteral("homeRow_正在热播"));
        QVERIFY(row);
        QTRY_VERIFY(!tilesOf(row).isEmpty());
        pointsAsButton(tilesOf(row).first());

        state->activateMenuEntry(1);
        QVERIFY(drawn());
        QTRY_VERIFY(tileNamed(QStringLiteral("片100")));
        for (QQuickItem *item : {tileNamed(QStringLiteral("片100")),
                                 findItem(window->contentItem(), QStringLiteral("sidebarEntry_2")),
                                 findItem(window->contentItem(), QStringLiteral("filter_year_今年")),
                                 findItem(window->contentItem(), QStringLiteral("nextPage"))})
            pointsAsButton(item);
        // Page 1 is shown, so this button has no page. nextPage was the last item in the loop, so
        // the page buttons have just been scrolled into view.
        QQuickItem *previous = findItem(window->contentItem(), QStringLiteral("previousPage"));
        pointAt(previous);
        QTRY_COMPARE(window->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!previous->property("hovered").toBool());
    }

    // Texts a viewer reads from across the room have 4.5:1 against what is
    // behind them: a focused sidebar entry's label over its glow, a focused
    // card's actors, the About page's © line.
    void readableContrast()
    {
        start();
        QVERIFY(drawn());
        state->activateMenuEntry(1);
        QVERIFY(drawn());
        QQuickItem *entry = findItem(window->contentItem(), QStringLiteral("sidebarEntry_2"));
        // The entry is focused but not opened: 电影 stays the section shown while 连续剧 carries the
        // glow to be measured.
        QVERIFY(entry && FocusNavigator::instance()->focusTile(entry, false));
        QQuickItem *label = textUnder(entry, QStringLiteral("连续剧"));
        QVERIFY(label);
        // Glow and scale change the pixels under the label, so measuring before they settle would
        // give a passing value.
        QVERIFY(focusSettled(entry));
        QVERIFY2(contrastOf(label) >= 4.5, qPrintable(QString::number(contrastOf(label))));

        QTRY_VERIFY(tileNamed(QStringLiteral("片100")));
        QQuickItem *card = tileNamed(QStringLiteral("片100"));
        QVERIFY(FocusNavigator::instance()->focusTile(card, false));
        QQuickItem *actors = textUnder(card, QStringLiteral("甲"));
        QVERIFY(actors);
        QVERIFY(focusSettled(card));
        QVERIFY2(contrastOf(actors) >= 4.5, qPrintable(QString::number(contrastOf(actors))));

        // 关于 is always last in the menu, so its index comes from the row count.
        state->activateMenuEntry(state->menu()->rowCount() - 1);
        QQuickItem *about = nullptr;
        QTRY_VERIFY((about = textUnder(window->contentItem(), QStringLiteral("All rights reserved"))));
        QVERIFY(test::waitForFrame(window));
        QVERIFY2(contrastOf(about) >= 4.5, qPrintable(QString::number(contrastOf(about))));
    }

    // A home row at its start stays at its start through a shrink and a
    // grow of the window: its first card keeps its margin.
    void rowsStayAtTheirStartThroughResizes()
    {
        start();
        QVERIFY(drawn());
        QQuickItem *row = findItem(window->contentItem(), QStringLiteral("homeRow_正在热播"));
        QVERIFY(row);
        // At its start a view with a left margin rests at originX less that margin: with 0 and 40
        // it is at -40, not 0. Half a pixel of difference is allowed.
        const auto atStart = [row] {
            return qAbs(row->property("contentX").toReal()
                        - (row->property("originX").toReal() - row->property("leftMargin").toReal()))
                   < 0.5;
        };
        QTRY_VERIFY(atStart());
        // One window goes through all four sizes in turn, down, up, down, up, so an error left by
        // one step carries over into the next.
        for (const QSize size : {QSize(800, 450), QSize(1280, 720), QSize(960, 540), QSize(1920, 1080)}) {
            QVERIFY(resizeTo(size));
            QTRY_VERIFY2(atStart(), qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        }
    }
};

// Supplies main(), which creates the application and runs the class. As the class is declared in a
// .cpp file, its moc output has to be included at the end, or the definitions Q_OBJECT promises
// would be missing.
QTEST_MAIN(TestHomePageView)
#include "tst_home_page_view.moc"
