/*
 * Drives the detail screen in the running program window, with a fixture server playing the
 * catalogue site. A test sets the "detail" reply first, then opens a title through the navigator
 * or a card on the browse screen, waits for the slide and the load to end, and checks tiles and
 * texts found by object name. The engine, window and server are set up once and shared, so cleanup
 * goes back to the browse screen after each test or data row. A few tests leave the window alone
 * and run a DetailPageState or a model directly, where the order of calls is set id, fetch, then
 * inspect.
 */
#include "app/startup.h"
#include "catalogue/api.h"
#include "navigation/navigator.h"
#include "pages/detail_page/detail_page_state.h"
#include "support/console_capture.h"
#include "support/fixture_server.h"
#include "support/program_window.h"
#include "support/run_task.h"
#include "support/screen_reader.h"
#include "widgets/focus_navigator.h"
#include "widgets/tv_focusable_state.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace orvanta;
using orvanta::test::ConsoleCapture;
using orvanta::test::FixtureServer;
using orvanta::test::depth;
using orvanta::test::findItem;
using orvanta::test::settled;
using orvanta::test::shown;
using orvanta::test::top;

namespace {

// A title with two sources: three episodes on the first, two on the second.
const char *kTitle = R"({"vod_id":42,"vod_name":"测试影片","vod_pic":"","vod_remarks":"更新至3集",
    "vod_year":"2023","vod_area":"大陆","type_name":"剧情片","vod_score":"8.6","vod_director":"导演甲",
    "vod_actor":"演员甲,演员乙","vod_content":"<p>简介</p>",
    "vod_play_from":"a$$$b","vod_play_url":"第1集$u1#第2集$u2#第3集$u3$$$第1集$v1#第2集$v2"})";

// Two sources: six hundred episodes on the first, two on the second.
std::string longTitle()
{
    // In the play list format '#' parts episodes, '$' parts a name from its address and "$$$"
    // parts sources. The name counts from one and the address from zero: i = 0 adds "第1集$u0", i =
    // 1 adds "#第2集$u1", and the last piece is "第600集$u599".
    std::string urls;
    for (int i = 0; i < 600; ++i)
        urls += (i ? "#" : "") + std::string("第") + std::to_string(i + 1) + "集$u" + std::to_string(i);
    // The raw string is closed around urls, so the list is pasted between the quotes as it stands;
    // nothing in it needs JSON escaping. "$$$" then starts the second source, matching the second
    // code in "a$$$b".
    return R"({"vod_id":"7","vod_name":"长剧","vod_play_from":"a$$$b","vod_play_url":")" + urls +
           R"($$$第1集$v1#第2集$v2"})";
}

// The record is pasted in as raw JSON, so a caller can send null, numbers, lists or objects for a
// member and not just text. It must be one complete object, braces included.
std::string detailReply(const std::string &record)
{
    return R"({"code":1,"list":[)" + record + "]}";
}

// Titles for the browse screen: the video id tells the row and position.
// The list without a category ends in a title that has no id.
std::string titles(int base, int count, bool withoutId)
{
    // Ids run from base upwards and the name repeats the id: base 1100 with count 8 gives 1100 to
    // 1107, and the fourth card is called "影片1103". A test can therefore tell from an id which row
    // and place a card came from.
    std::string list;
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(base + i);
        list += (i ? "," : "") + std::string(R"({"vod_id":)") + id + R"(,"vod_name":"影片)" + id +
                R"(","vod_pic":"","vod_remarks":"","vod_actor":""})";
    }
    // This title comes after the numbered ones, so its index equals count: with eight titles it is
    // the card at index 8.
    if (withoutId)
        list += R"(,{"vod_name":"无编号","vod_pic":""})";
    return R"({"code":1,"pagecount":1,"list":[)" + list + "]}";
}

// Reads the text a tile or label shows. A missing item gives a marker with its name instead of an
// empty string, because an empty text is a valid expectation in several rows and would otherwise
// hide that the item is not there.
QString textIn(QQuickItem *root, const QString &name)
{
    QQuickItem *item = findItem(root, name);
    if (!item)
        return QStringLiteral("<missing %1>").arg(name);
    // A detail row shows its value in its own text item.
    if (auto *value = item->property("valueItem").value<QQuickItem *>())
        return value->property("text").toString();
    return item->property("text").toString();
}

} // namespace

// Holds one window for the whole run. Since the tests share it, each must leave it at the size it
// found and must not count on the server's request list being empty: earlier tests have already
// added to it.
class TestDetailPage : public QObject
{
    Q_OBJECT

    FixtureServer m_server;
    // The engine is owned here; the two pointers below it are plain references, null until
    // openProgramWindow has filled them in initTestCase.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_screens = nullptr;

    QString focusedName() const { return test::focusedName(m_window); }

    void openDetail(const QString &videoId)
    {
        // The navigator's answer is dropped: callers look at the top screen afterwards, which also
        // shows whether anything opened.
        Navigator::instance()->openDetail(videoId);
    }

    // Opens a title with this record and waits until it is shown.
    QQuickItem *openLoaded(const std::string &record, const QString &videoId = QStringLiteral("42"))
    {
        // The reply has to be in place before the screen opens, since opening is what leads to the
        // request.
        m_server.setReply("detail", FixtureServer::json(detailReply(record)));
        openDetail(videoId);
        // Three things must hold together: the detail screen is on top, the slide is over, and
        // loading has ended. Pressing keys or measuring items earlier would meet a moving or
        // half-filled screen. It asks whether loading has ended, not whether it went well, so a
        // test that depends on success also checks that "detailView" is shown.
        const auto loaded = [this] {
            QQuickItem *page = top();
            return page && page->objectName() == QLatin1String("detailPage") && settled() &&
                   !page->property("detail").value<QObject *>()->property("isLoading").toBool();
        };
        // After ten seconds the caller gets null instead of a page, which is why callers verify
        // the result before using it.
        if (!QTest::qWaitFor(loaded, 10000))
            return nullptr;
        return top();
    }

    // The navigator takes Back while a screen is still sliding, so the loop needs no pause between
    // screens. The wait at the end matters more: the navigator refuses to open anything while it
    // is busy, and the next test would fail to open its title.
    void closeAll()
    {
        while (depth() > 1)
            Navigator::instance()->back();
        QVERIFY(QTest::qWaitFor([this] { return settled(); }, 5000));
    }

    // keyClick sends the press and the release, so a key used this way never counts as held.
    void press(int key) { QTest::keyClick(m_window, Qt::Key(key)); }

    // Whether the focused tile lies inside every list or grid around it: a
    // person sees that before pressing the next key.
    bool focusInView() const
    {
        // With no focus there is nothing to scroll into view, so the answer is yes and the waits
        // built on this end at once.
        QQuickItem *tile = m_window->activeFocusItem();
        if (!tile)
            return true;
        // The tile's own place, without its focus growth.
        const QRectF r(tile->x(), tile->y(), tile->width(), tile->height());
        // Walks up through the ancestors and tests those that scroll; list and grid views inherit
        // QQuickFlickable, so one check covers them all. A tile can be inside its row while the
        // row is scrolled out of an outer list, which is why the walk goes on after the first one.
        for (QQuickItem *p = tile->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            // x and y are in the parent's coordinates, so the rectangle is mapped from the parent.
            // Mapping from the tile itself would bring its scale back in. Half a pixel of slack on
            // each side absorbs fractional positions while scrolling.
            const QRectF inside = p->mapRectFromItem(tile->parentItem(), r);
            if (inside.left() < -0.5 || inside.top() < -0.5 || inside.right() > p->width() + 0.5 ||
                inside.bottom() > p->height() + 0.5)
                return false;
        }
        return true;
    }
    // Presses one key, then waits up to three seconds for the tile to be scrolled into view and
    // for the focus to stop moving. Tests that press several arrows use this instead of press,
    // since the next key may depend on tiles that exist only after the scroll. The result must be
    // checked, hence nodiscard.
    [[nodiscard]] bool pressAndLook(int key)
    {
        press(key);
        return QTest::qWaitFor([this] { return focusInView(); }, 3000) &&
               orvanta::test::waitUntilFocusStill(m_window);
    }

    // Searches the top screen only, so the screen that holds the tile must be on top already. The
    // name is compared again afterwards because asking for the focus does not prove that the tile
    // took it. A failed check returns from this helper, not from the test that called it, though
    // the test is still marked as failed.
    void focusNamed(const QString &name)
    {
        QQuickItem *tile = findItem(top(), name);
        QVERIFY2(tile, qPrintable(name));
        FocusNavigator::instance()->focusTile(tile);
        QCOMPARE(focusedName(), name);
    }

private slots:
    void initTestCase()
    {
        // Two top-level categories, ids 1 and 2. Their ids decide which range of video ids the
        // handler below hands out.
        test::serveSite(m_server, {.categories = R"({"code":1,"class":[{"type_id":1,"type_name":"电影","type_pid":0},)"
                                                 R"({"type_id":2,"type_name":"连续剧","type_pid":0}]})"});
        // Answers the title lists and returns nothing for other requests. A request without "t"
        // reads as type 0, since converting an empty text gives 0. The bases are thus 1000 for the
        // hot titles, 1100 for films and 1200 for series, and the type 0 list alone gets the extra
        // title without an id.
        m_server.setHandler([](const FixtureServer::Request &request) -> std::optional<FixtureServer::Reply> {
            if (request.value(QStringLiteral("ac")) != QLatin1String("videolist"))
                return std::nullopt;
            const int type = request.value(QStringLiteral("t")).toInt();
            return FixtureServer::json(titles(1000 + type * 100, 8, type == 0));
        });

        QVERIFY(test::openProgramWindow(m_engine, m_window, m_screens));
        // The browse screen's three rows: hot titles, then one per category.
        QTRY_VERIFY_WITH_TIMEOUT(findItem(m_window->contentItem(), QStringLiteral("homeRow_最新连续剧")), 10000);
    }

    // Runs after each data row as well as after each plain test, and also when a check has failed
    // halfway, so a screen left open does not leak into the next one.
    void cleanup() { closeAll(); }

    // Every opener on the browse screen passes the title's id as text; a
    // card without one opens nothing.
    void openers_data()
    {
        // An index of -1 means that "row" names a button to focus directly; from 0 up it is a
        // card's place in the row. The expected id follows from the bases: index 3 in the film row
        // is 1100 + 3 = 1103. Index 8 of the hot row is the title without an id, so its expected
        // id is empty.
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("videoId");
        QTest::newRow("featured play button") << "featuredPlay" << -1 << "1000";
        QTest::newRow("featured details button") << "featuredDetails" << -1 << "1000";
        QTest::newRow("first hot card") << "homeRow_正在热播" << 0 << "1000";
        QTest::newRow("fourth film card") << "homeRow_最新电影" << 3 << "1103";
        QTest::newRow("card without an id") << "homeRow_正在热播" << 8 << "";
    }
    void openers()
    {
        QFETCH(QString, row);
        QFETCH(int, index);
        QFETCH(QString, videoId);
        QQuickItem *tile = findItem(m_window->contentItem(), row);
        QVERIFY(tile);
        if (index >= 0) {
            // Along the row with the arrows, which builds cards as it scrolls.
            FocusNavigator::instance()->focusTile(FocusNavigator::tiles(tile).value(0));
            // Starts on the first card and takes index steps to the right. Waiting after each step
            // is needed because a card further on may not have been built until the row has
            // scrolled towards it.
            for (int i = 0; i < index; ++i)
                QVERIFY(pressAndLook(Qt::Key_Right));
            // The tile is now whatever holds the focus; its name is checked so that a skipped or
            // repeated card is noticed before Return is pressed.
            tile = m_window->activeFocusItem();
            QCOMPARE(tile->property("name").toString(), videoId.isEmpty() ? QStringLiteral("无编号") : "影片" + videoId);
        } else {
            FocusNavigator::instance()->focusTile(tile);
        }
        QCOMPARE(m_window->activeFocusItem(), tile);
        // The record sent back has id 42 whichever card is opened. That does no harm here, because
        // the checks look at the id the screen was given and the id it asked for.
        m_server.setReply("detail", FixtureServer::json(detailReply(kTitle)));
        // The server's list still holds the requests of earlier rows, so the test compares with
        // the count before the press: one more means that the screen fetched its title exactly
        // once.
        const size_t before = m_server.requests(QStringLiteral("detail")).size();
        press(Qt::Key_Return);
        // Nothing needs waiting for in this branch: a push raises the depth during the key press
        // itself, so a depth still at 1 right after it shows that no screen was opened.
        if (videoId.isEmpty()) {
            QCOMPARE(depth(), 1);
            QCOMPARE(m_window->activeFocusItem(), tile);
            return;
        }
        QTRY_VERIFY(top()->objectName() == QLatin1String("detailPage") && settled());
        QCOMPARE(top()->property("videoId").toString(), videoId);
        QTRY_COMPARE(m_server.requests(QStringLiteral("detail")).size(), before + 1);
        QCOMPARE(m_server.requests(QStringLiteral("detail")).back().value(QStringLiteral("ids")), videoId);
    }

    void sourceLabels_data()
    {
        // Indexes start at zero while labels count from one. The first three have words of their
        // own; from index 3 the number is written in digits, so index 3 gives "线路4" and index 9
        // gives "线路10".
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::newRow("first") << 0 << "主线路";
        QTest::newRow("second") << 1 << "线路二";
        QTest::newRow("third") << 2 << "线路三";
        QTest::newRow("fourth switches to digits") << 3 << "线路4";
        QTest::newRow("tenth has two digits") << 9 << "线路10";
    }
    void sourceLabels()
    {
        QFETCH(int, index);
        QFETCH(QString, label);
        QCOMPARE(SourceListModel::labelFor(index, SourceListModel::Labels::Words), label);
    }

    void modelsStayConsistent()
    {
        // The state comes first so that it outlives the two testers, which are destroyed in
        // reverse order while their models still exist. The testers are attached before any data
        // arrives and so watch the fill after the fetch and the swap of episodes when the source
        // changes, reporting a broken row or reset signal as a test failure.
        DetailPageState state;
        QAbstractItemModelTester tabs(state.sources(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester episodes(state.episodes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_server.setReply("detail", FixtureServer::json(detailReply(kTitle)));
        // The id must be set before the fetch, and the task is run to its end before the counts
        // are read. The title has two sources, and the first is chosen at the start, hence three
        // episodes.
        state.setVideoId(QStringLiteral("42"));
        test::runTask(state.fetchDetail());
        QCOMPARE(state.sources()->count(), 2);
        QCOMPARE(state.episodes()->count(), 3);
        // The episode model keeps its identity and changes its rows: three become two. The current
        // mark has to move with the choice, so both tabs are checked, the new one for true and the
        // old one for false.
        state.selectSource(1);
        QCOMPARE(state.episodes()->count(), 2);
        QCOMPARE(state.sources()->data(state.sources()->index(1), SourceListModel::CurrentRole).toBool(), true);
        QCOMPARE(state.sources()->data(state.sources()->index(0), SourceListModel::CurrentRole).toBool(), false);
        state.selectSource(7); // out of range: nothing changes
        QCOMPARE(state.selectedSourceIndex(), 1);
    }

    // The poster comes from the catalogue's site when its address is not
    // absolute; episode names are decoded, their addresses are not.
    void posterAndEpisodesAsShown()
    {
        // The record carries one play list of two episodes. The first has "&amp;" both in its name
        // and in its address, which shows that decoding is applied to the name alone: "第1集&彩蛋"
        // against an address that still reads "a=1&amp;b=2".
        DetailPageState state;
        const std::string record = R"({"vod_id":7,"vod_pic":"upload/vod/p.jpg","vod_play_from":"a",)"
                                   R"("vod_play_url":"第1集&amp;彩蛋$http://v/1.m3u8?a=1&amp;b=2#SP&apos;$u2"})";
        m_server.setReply("detail", FixtureServer::json(detailReply(record)));
        state.setVideoId(QStringLiteral("7"));
        test::runTask(state.fetchDetail());
        // The relative path has no leading slash, so joining has to put one between the site's
        // address and "upload".
        QCOMPARE(state.pic(), m_server.baseAddress() + QStringLiteral("/upload/vod/p.jpg"));
        const auto name = [&state](int row) {
            return state.episodes()->index(row).data(EpisodeListModel::NameRole).toString();
        };
        QCOMPARE(name(0), QStringLiteral("第1集&彩蛋"));
        QCOMPARE(name(1), QStringLiteral("SP'"));
        QCOMPARE(state.episodes()->index(0).data(EpisodeListModel::UrlRole).toString(),
                 QStringLiteral("http://v/1.m3u8?a=1&amp;b=2"));
        QCOMPARE(state.widestEpisodeName(), QStringLiteral("第1集&彩蛋"));

        // The same state fetches again, this time with a list where the picture address should be.
        // The earlier poster must not stay behind: pic becomes empty, and one console line quotes
        // the refused value as JSON. The capture starts before the fetch so that the line is not
        // missed.
        m_server.setReply("detail", FixtureServer::json(detailReply(R"({"vod_id":7,"vod_pic":["a.jpg"]})")));
        test::ConsoleCapture console;
        test::runTask(state.fetchDetail());
        QCOMPARE(state.pic(), QString());
        QCOMPARE(console.linesStartingWith("Picture Address Refused: "),
                 QStringList{R"(Picture Address Refused: ["a.jpg"])"});
    }

    // What the screen shows for each member: defaults only where a member is
    // absent or null (or holds nothing readable); an empty text stays empty.
    void shownTexts_data()
    {
        // Members are written without the outer braces, which shownTexts adds. Names and texts
        // belong together by position, in the order title, remarks, score, director, actors,
        // synopsis, year, area, type; that differs from the order of the members in the JSON, so
        // take care when adding a row.
        QTest::addColumn<QString>("members");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("texts");
        const QStringList names{"detailTitle",    "detailRemarks", "detailScore",   "detailDirector",
                                "detailActors",   "detailSynopsis", "detailYear",   "detailArea", "detailType"};
        QTest::newRow("all absent") << R"("vod_id":1)" << names
                                    << QStringList{"", "高清", "0.0", "未知", "未知", "暂无介绍", "", "", ""};
        QTest::newRow("all null")
            << R"("vod_id":1,"vod_name":null,"vod_remarks":null,"vod_score":null,"vod_director":null,"vod_actor":null,"vod_content":null,"vod_year":null,"vod_area":null,"type_name":null)"
            << names << QStringList{"", "高清", "0.0", "未知", "未知", "暂无介绍", "", "", ""};
        QTest::newRow("all empty text stays empty")
            << R"("vod_id":1,"vod_name":"","vod_remarks":"","vod_score":"","vod_director":"","vod_actor":"","vod_content":"","vod_year":"","vod_area":"","type_name":"")"
            << names << QStringList{"", "", "", "", "", "", "", "", ""};
        // Each comma between actors becomes " / " and the pieces are not trimmed, so "A,B, C"
        // gives "A / B /  C" with two spaces before the C. In the synopsis tags vanish without
        // leaving a space or line break: "一<br/>二" reads "一二".
        QTest::newRow("ordinary record")
            << R"("vod_id":1,"vod_name":"片名","vod_remarks":"HD","vod_score":"9.1","vod_director":"甲","vod_actor":"A,B, C","vod_content":"<p>一<br/>二&nbsp;</p>","vod_year":"2020","vod_area":"香港","type_name":"动作片")"
            << names << QStringList{"片名", "HD", "9.1", "甲", "A / B /  C", "一二 ", "2020", "香港", "动作片"};
        // The synopsis pins the order of two steps: tags are removed first and references decoded
        // after. "<p>" goes, while "&lt;b&gt;" turns into a visible "<b>". Decoding first would
        // make it a tag and the text would be lost.
        QTest::newRow("character references decoded")
            << R"("vod_id":1,"vod_name":"A+B 计划 &amp; 朋友们","vod_remarks":"&lt;HD&gt;","vod_score":"9&#46;1","vod_director":"Sam O&#039;Neil","vod_actor":"&quot;A&quot;,B","vod_content":"<p>&lt;b&gt;&nbsp;x&#x4E2D;</p>","vod_year":"2020","vod_area":"&#x9999;港","type_name":"动作&amp;冒险")"
            << names
            << QStringList{"A+B 计划 & 朋友们", "<HD>", "9.1", "Sam O'Neil", "\"A\" / B", "<b> x中", "2020", "香港", "动作&冒险"};
        // A number is shown as its decimal text, so 8.5 stays "8.5" and 123 becomes "123"; members
        // left out of this record still get their defaults.
        QTest::newRow("numbers read in decimal")
            << R"("vod_id":1,"vod_name":123,"vod_score":8.5,"vod_year":2021,"vod_remarks":7)" << names
            << QStringList{"123", "7", "8.5", "未知", "未知", "暂无介绍", "2021", "", ""};
        // A list is read as the names in it: ["A","B"] is joined to "A / B", and the object beside
        // "甲" is passed over. An empty list counts as present, so the synopsis is empty instead of
        // "暂无介绍".
        QTest::newRow("lists read as their names")
            << R"("vod_id":1,"vod_actor":["A","B"],"vod_director":["甲",{"x":1}],"vod_content":[])" << names
            << QStringList{"", "高清", "0.0", "甲", "A / B", "", "", "", ""};
        // Neither kind gives readable text, so the outcome equals that of a missing member, down
        // to the score of "0.0" for true.
        QTest::newRow("objects and booleans count as absent")
            << R"("vod_id":1,"vod_name":{"a":1},"vod_score":true,"vod_director":{},"vod_remarks":false)" << names
            << QStringList{"", "高清", "0.0", "未知", "未知", "暂无介绍", "", "", ""};
        // "<b" has no closing bracket, so it is no tag to strip and the whole text "a<b" remains.
        // This row and the next name just the texts they are about; the loop in shownTexts runs
        // over the names given.
        QTest::newRow("unclosed tag stays")
            << R"("vod_id":1,"vod_content":"a<b")" << QStringList{"detailSynopsis"} << QStringList{"a<b"};
        // Stripping tags is done for the synopsis and not for other members, so a title or a
        // director keeps its angle brackets.
        QTest::newRow("markup is shown as text")
            << R"("vod_id":1,"vod_name":"<b>粗</b>","vod_director":"<i>x")" << QStringList{"detailTitle", "detailDirector"}
            << QStringList{"<b>粗</b>", "<i>x"};
    }
    void shownTexts()
    {
        QFETCH(QString, members);
        QFETCH(QStringList, names);
        QFETCH(QStringList, texts);
        QQuickItem *page = openLoaded("{" + members.toStdString() + "}");
        QVERIFY(page);
        // openLoaded returns a page after a failed load too, so this makes sure that the texts
        // below belong to a loaded title.
        QVERIFY(shown(findItem(page, QStringLiteral("detailView"))));
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(textIn(page, names[i]), texts[i]);
        // Markup never turns into formatting.
        QCOMPARE(findItem(page, QStringLiteral("detailTitle"))->property("textFormat").toInt(), int(Qt::PlainText));
    }

    void synopsisIsCutAtThreeLines_data()
    {
        QTest::addColumn<QString>("synopsis");
        QTest::addColumn<bool>("truncated");
        // In the raw strings \n is a backslash and an n, which the JSON parser turns into a line
        // break; a real line break inside a JSON text would be invalid. The last row has no breaks
        // at all: 600 copies of one character have to wrap, so it tests cutting by width instead
        // of by given lines.
        QTest::newRow("short") << "一句话。" << false;
        QTest::newRow("three short lines") << R"(一\n二\n三)" << false;
        QTest::newRow("five lines") << R"(一\n二\n三\n四\n五)" << true;
        QTest::newRow("one long paragraph") << QString(600, QChar(0x5B57)) << true;
    }
    void synopsisIsCutAtThreeLines()
    {
        QFETCH(QString, synopsis);
        QFETCH(bool, truncated);
        QQuickItem *page = openLoaded(R"({"vod_id":1,"vod_content":")" + synopsis.toStdString() + R"("})");
        QVERIFY(page);
        QQuickItem *text = findItem(page, QStringLiteral("detailSynopsis"));
        // Both are needed: the flag says whether text was left out, and the line count shows that
        // the limit holds for the short texts as well.
        QCOMPARE(text->property("truncated").toBool(), truncated);
        QVERIFY(text->property("lineCount").toInt() <= 3);
    }

    void sourcesAndEpisodes_data()
    {
        // "from" lists the source codes and "urls" one play list per code, matched by position.
        // "tabs" is empty when no strip is expected, which is also the case with a single source.
        // "episodes" are the tiles of the source shown first.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("urls");
        QTest::addColumn<bool>("section");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("episodes");
        QTest::newRow("one source: no strip") << "a" << "1$u1#2$u2" << true << QStringList{} << QStringList{"1", "2"};
        QTest::newRow("two sources") << "a$$$b" << "1$u1$$$x$v1" << true << QStringList{"主线路", "线路二"}
                                     << QStringList{"1"};
        QTest::newRow("four sources")
            << "a$$$b$$$c$$$d" << "1$u$$$2$u$$$3$u$$$4$u" << true
            << QStringList{"主线路", "线路二", "线路三", "线路4"} << QStringList{"1"};
        // "$$$b" splits into an empty code and "b". The empty one is dropped together with its
        // play list "1$u1", so "b" keeps its own list and the tile reads 9. One source is left,
        // hence no tabs.
        QTest::newRow("empty code skipped") << "$$$b" << "1$u1$$$9$v9" << true << QStringList{} << QStringList{"9"};
        QTest::newRow("empty play list: one empty tile") << "a" << "" << true << QStringList{} << QStringList{""};
        // Between the two '#' stands an empty piece. It keeps its tile with an empty name, so the
        // third episode stays at index 2 and the index handed to the player still matches the play
        // list.
        QTest::newRow("empty middle piece") << "a" << "1$u1##3$u3" << true << QStringList{}
                                            << QStringList{"1", "", "3"};
        QTest::newRow("no codes: no section") << "" << "1$u1" << false << QStringList{} << QStringList{};
    }
    void sourcesAndEpisodes()
    {
        QFETCH(QString, from);
        QFETCH(QString, urls);
        QFETCH(bool, section);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, episodes);
        QQuickItem *page = openLoaded(R"({"vod_id":1,"vod_play_from":")" + from.toStdString() +
                                      R"(","vod_play_url":")" + urls.toStdString() + R"("})");
        QVERIFY(page);
        QCOMPARE(shown(findItem(page, QStringLiteral("episodeHeading"))), section);
        QCOMPARE(shown(findItem(page, QStringLiteral("sourceStrip"))), !tabs.isEmpty());
        QStringList shownTabs;
        // Counts up until no item has the next name. An item that exists but is hidden is passed
        // over instead of ending the loop, since a view may keep delegates that it does not show.
        for (int i = 0; QQuickItem *tab = findItem(page, QStringLiteral("sourceTab_%1").arg(i)); ++i)
            if (shown(tab))
                shownTabs << tab->property("text").toString();
        QCOMPARE(shownTabs, tabs);
        QStringList shownEpisodes;
        for (int i = 0; QQuickItem *tile = findItem(page, QStringLiteral("episode_%1").arg(i)); ++i)
            if (shown(tile))
                shownEpisodes << tile->property("text").toString();
        QCOMPARE(shownEpisodes, episodes);
    }

    void missingPlayListsStillOpenThePlayer_data()
    {
        // Covers play members that are absent and ones of the wrong type. In both cases the
        // episode section is hidden, yet the play button works.
        QTest::addColumn<QString>("members");
        QTest::newRow("no play members") << R"("vod_id":"42")";
        QTest::newRow("play list is a number") << R"("vod_id":"42","vod_play_from":7,"vod_play_url":[1])";
    }
    void missingPlayListsStillOpenThePlayer()
    {
        QFETCH(QString, members);
        QQuickItem *page = openLoaded("{" + members.toStdString() + "}");
        QVERIFY(page);
        QVERIFY(!shown(findItem(page, QStringLiteral("episodeSection"))));
        focusNamed(QStringLiteral("playButton"));
        press(Qt::Key_Return);
        QTRY_COMPARE(top()->objectName(), QStringLiteral("videoPage"));
        // With nothing to choose from, the player is opened with source 0 and episode 0.
        QCOMPARE(top()->property("sourceIndex").toInt(), 0);
        QCOMPARE(top()->property("episodeIndex").toInt(), 0);
    }

    // Steps: "tile name" gives that tile the focus, a key name presses it.
    void playerParameters_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("sourceIndex");
        QTest::addColumn<int>("episodeIndex");
        // The play button takes the chosen source and its first episode, so choosing the second
        // tab gives 1 and 0. An episode tile gives its own index within the chosen source: the
        // second tile after the second tab is 1 and 1. Going back to the first tab shows that the
        // last choice counts.
        QTest::newRow("play button") << QStringList{"playButton", "Enter"} << 0 << 0;
        QTest::newRow("second tab, then play")
            << QStringList{"sourceTab_1", "Enter", "playButton", "Enter"} << 1 << 0;
        QTest::newRow("third tile of the first source") << QStringList{"episode_2", "Enter"} << 0 << 2;
        QTest::newRow("second tab, its second tile")
            << QStringList{"sourceTab_1", "Enter", "episode_1", "Enter"} << 1 << 1;
        QTest::newRow("back to the first tab, then play")
            << QStringList{"sourceTab_1", "Enter", "sourceTab_0", "Enter", "playButton", "Enter"} << 0 << 0;
        // Nothing has the focus when the screen arrives, so the first Down lands on the play
        // button.
        QTest::newRow("arrow keys only: down to play") << QStringList{"Down", "Enter"} << 0 << 0;
        QTest::newRow("numpad enter on a tile") << QStringList{"episode_1", "NumEnter"} << 0 << 1;
    }
    void playerParameters()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, sourceIndex);
        QFETCH(int, episodeIndex);
        QQuickItem *detail = openLoaded(kTitle);
        QVERIFY(detail);
        for (const QString &step : steps) {
            if (step == QLatin1String("Enter"))
                press(Qt::Key_Return);
            else if (step == QLatin1String("NumEnter"))
                QTest::keyClick(m_window, Qt::Key_Enter, Qt::KeypadModifier);
            else if (step == QLatin1String("Down"))
                press(Qt::Key_Down);
            else
                focusNamed(step);
            // Once the player is on top the remaining steps would press keys there, and focusNamed
            // would search the wrong screen. If an early step opens the player by mistake, the
            // loop stops and the indexes below show it.
            if (top() != detail)
                break;
        }
        QTRY_VERIFY(settled());
        QCOMPARE(top()->objectName(), QStringLiteral("videoPage"));
        QCOMPARE(top()->property("videoId").toString(), QStringLiteral("42"));
        QCOMPARE(top()->property("sourceIndex").toInt(), sourceIndex);
        QCOMPARE(top()->property("episodeIndex").toInt(), episodeIndex);
    }

    void choosingASourceKeepsTheFocusOnItsTab()
    {
        QQuickItem *page = openLoaded(kTitle);
        QVERIFY(page);
        focusNamed(QStringLiteral("sourceTab_1"));
        // A guarded pointer, because rebuilding the tabs on a choice would delete this item: it
        // would then read null and the test would say so, where a plain pointer would dangle.
        QPointer<QQuickItem> tab = m_window->activeFocusItem();
        press(Qt::Key_Return);
        QVERIFY2(tab, "the tab was rebuilt");
        QCOMPARE(m_window->activeFocusItem(), tab.data());
        QCOMPARE(tab->property("selected").toBool(), true);
        QCOMPARE(findItem(page, QStringLiteral("sourceTab_0"))->property("selected").toBool(), false);
        QCOMPARE(findItem(page, QStringLiteral("episode_0"))->property("text").toString(), QStringLiteral("第1集"));
        // The second source has two episodes. The third tile may be gone or merely hidden,
        // depending on whether the grid keeps the delegate, and both are accepted.
        QVERIFY(!findItem(page, QStringLiteral("episode_2")) || !shown(findItem(page, QStringLiteral("episode_2"))));
        // A tab only changes what is shown; it opens nothing.
        QCOMPARE(top(), page);
    }

    void arrowsWalkAGridOfHundredsOfEpisodes()
    {
        std::string urls;
        for (int i = 0; i < 600; ++i)
            urls += (i ? "#" : "") + std::string("第") + std::to_string(i + 1) + "集$u" + std::to_string(i);
        QQuickItem *page = openLoaded(R"({"vod_id":"7","vod_play_from":"a","vod_play_url":")" + urls + R"("})");
        QVERIFY(page);
        auto *grid = findItem(page, QStringLiteral("episodeGrid"));
        QVERIFY(grid);
        focusNamed(QStringLiteral("episode_0"));
        // A tile's top edge in the grid's coordinates, rounded so that fractions do not make two
        // tiles of one row look different.
        const auto rowOf = [&](QQuickItem *tile) { return qRound(grid->mapFromItem(tile, QPointF()).y()); };
        // The number of columns depends on the layout, so it is measured: starting beside
        // episode_0, it counts tiles with the same top edge and stops at the first one on the next
        // row. With tiles 0 to 4 in one row, episode_5 ends the loop and columns is 5.
        int columns = 1;
        while (rowOf(findItem(page, QStringLiteral("episode_%1").arg(columns))) == rowOf(m_window->activeFocusItem()))
            ++columns;
        QVERIFY(columns > 1);
        // Down keeps the column, so each press adds one row of tiles. With five columns thirty
        // presses end on episode_150; the list is long enough for this up to nineteen columns.
        int expected = 0;
        for (int step = 0; step < 30; ++step) {
            // Each step scrolls the grid until the focused tile is inside it.
            QVERIFY(pressAndLook(Qt::Key_Down));
            expected += columns;
            QCOMPARE(focusedName(), QStringLiteral("episode_%1").arg(expected));
        }
        // Proves that the walk really scrolled; if all the rows fitted in the grid, the test would
        // say nothing about scrolling.
        QVERIFY(grid->property("contentY").toReal() > 0);
        // The index given to the player must be the place in the whole list, even though the grid
        // has scrolled far from the start.
        press(Qt::Key_Return);
        QTRY_VERIFY(settled());
        QCOMPARE(top()->property("episodeIndex").toInt(), expected);
    }

    // Arrow keys on the detail screen: each row starts on a tile, presses
    // keys, and names the tile focused after.
    void focusMoves_data()
    {
        QTest::addColumn<QString>("startTile");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Down from a source tab: the episode below") << "sourceTab_0" << "Down" << "episode_0";
        // Starts on the second tab on purpose: a plain search upwards could choose the first tab,
        // so ending on sourceTab_1 shows that the way back is remembered.
        QTest::newRow("Up from the episodes: back on the tab") << "sourceTab_1" << "Down Up" << "sourceTab_1";
        // The first Left goes to episode_0, the second leaves the grid for the column on the left,
        // and Right comes back to episode_0, the tile the focus left from.
        QTest::newRow("Left from the episodes, Right: back on the episode")
            << "episode_1" << "Left Left Right" << "episode_0";
        QTest::newRow("Right from the play button, Left: back on it") << "playButton" << "Right Left" << "playButton";
        QTest::newRow("Left from a source tab: the buttons") << "sourceTab_0" << "Left" << "playButton";
        QTest::newRow("Down at the back button stays") << "backButton" << "Down" << "backButton";
        QTest::newRow("Up at the source tabs stays") << "sourceTab_0" << "Up" << "sourceTab_0";
        QTest::newRow("Right at the last tab stays") << "sourceTab_1" << "Right" << "sourceTab_1";
    }
    void focusMoves()
    {
        QFETCH(QString, startTile);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        // The long title makes the grid scroll, so these moves are tested with far more episodes
        // than fit on the screen.
        QQuickItem *page = openLoaded(longTitle(), QStringLiteral("7"));
        QVERIFY(page);
        focusNamed(startTile);
        const QHash<QString, int> named{
            {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}};
        // Keys are separated by single spaces and must be among the four names above; an unknown
        // name would look up as 0, which is no arrow key. Each press waits for the scroll and the
        // focus to settle before the next.
        for (const QString &key : keys.split(' '))
            QVERIFY(pressAndLook(named.value(key)));
        QCOMPARE(focusedName(), expected);
    }

    // Down held on six hundred episodes, its repeats queued behind a slow
    // frame: the focus moves a row or two and stops at the release.
    void heldKeyOnALongGridStopsAtTheRelease()
    {
        QQuickItem *page = openLoaded(longTitle(), QStringLiteral("7"));
        QVERIFY(page);
        focusNamed(QStringLiteral("episode_0"));
        // One step to the right first, so that the focus is on episode_1 and the jump of the first
        // Down can be turned into a column count.
        QVERIFY(pressAndLook(Qt::Key_Right));
        // sendEvent delivers the key at once and without returning to the event loop. No frame is
        // drawn between the events, which is what a backlog of repeats looks like to the program.
        const auto send = [this](QEvent::Type type, bool autoRepeat) {
            QKeyEvent event(type, Qt::Key_Down, Qt::NoModifier, QString(), autoRepeat);
            QGuiApplication::sendEvent(m_window, &event);
        };
        send(QEvent::KeyPress, false);
        const QString firstStep = focusedName();
        for (int i = 0; i < 100; ++i)
            send(QEvent::KeyPress, true);
        send(QEvent::KeyRelease, false);
        // The first Down went from episode_1 to the tile below it, so that index less one is the
        // column count: episode_6 means five columns.
        const int columns = firstStep.mid(int(qstrlen("episode_"))).toInt() - 1;
        QVERIFY(columns > 1);
        const int at = focusedName().mid(int(qstrlen("episode_"))).toInt();
        // Allows the first press and at most one repeat, which is two rows below episode_1. With
        // five columns the limit is episode_11, while a hundred obeyed repeats would go hundreds
        // of tiles further.
        QVERIFY2(at <= 1 + 2 * columns, qPrintable(focusedName()));
        // Scrolling may still be running after the release. Once it ends, the focus must be on the
        // same tile, so no late repeat has moved it.
        QTRY_VERIFY(focusInView());
        QCOMPARE(focusedName(), QStringLiteral("episode_%1").arg(at));
    }

    void loadingThenFailure_data()
    {
        // All rows end in the same failure text on the screen; they differ in what is logged. An
        // empty consoleLine means that no line with the "Fetch Detail Error: " prefix may appear.
        // A reply with no title in it, or a failed one, is quiet, while a "list" of the wrong
        // shape is reported.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("consoleLine");
        QTest::newRow("empty list") << 200 << R"({"code":1,"list":[]})" << "";
        QTest::newRow("no list member") << 200 << R"({"code":1})" << "";
        QTest::newRow("plain-text body") << 200 << "closed" << "";
        QTest::newRow("server error") << 500 << "{}" << "";
        QTest::newRow("list is text") << 200 << R"({"list":"x"})"
                                      << "Fetch Detail Error: the reply's \"list\" is not a list";
        QTest::newRow("list holds a number") << 200 << R"({"list":[5]})"
                                             << "Fetch Detail Error: the first element of \"list\" is not an object";
    }
    void loadingThenFailure()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, consoleLine);
        // Starts before the screen opens, so that it catches what the fetch writes.
        ConsoleCapture console;
        FixtureServer::Reply reply = FixtureServer::json(body.toStdString());
        reply.status = status;
        reply.delayMs = 300; // keeps the screen loading while it is inspected
        m_server.setReply("detail", reply);
        openDetail(QStringLiteral("9"));
        // The push happens within openDetail, so the new screen is on top at once and can be
        // inspected while the delayed reply is still out. Of the spinner, the failure text and the
        // view, one is shown at a time.
        QQuickItem *page = top();
        QCOMPARE(page->objectName(), QStringLiteral("detailPage"));
        QVERIFY(shown(findItem(page, QStringLiteral("detailSpinner"))));
        QVERIFY(!shown(findItem(page, QStringLiteral("detailFailure"))));
        QVERIFY(!shown(findItem(page, QStringLiteral("detailView"))));

        QTRY_VERIFY_WITH_TIMEOUT(shown(findItem(page, QStringLiteral("detailFailure"))), 10000);
        QCOMPARE(textIn(page, QStringLiteral("detailFailure")), QStringLiteral("获取详情失败"));
        QVERIFY(!shown(findItem(page, QStringLiteral("detailSpinner"))));
        QVERIFY(!shown(findItem(page, QStringLiteral("detailView"))));
        // No control in this state: the arrows find nothing to focus.
        press(Qt::Key_Down);
        QVERIFY(!qobject_cast<TVFocusableState *>(m_window->activeFocusItem()));
        // Compares the whole list and not just its first line, so a message written twice fails as
        // well.
        QCOMPARE(console.linesStartingWith(QStringLiteral("Fetch Detail Error: ")),
                 consoleLine.isEmpty() ? QStringList{} : QStringList{consoleLine});
        const auto requests = m_server.requests(QStringLiteral("detail"));
        QCOMPARE(requests.back().value(QStringLiteral("ids")), QStringLiteral("9"));
    }

    void closedScreenIgnoresALateReply_data()
    {
        // The three bodies take different ways through the reply handling: a good title, a list of
        // the wrong shape that is logged when the screen is open, and an empty body.
        QTest::addColumn<QString>("body");
        QTest::newRow("a title") << QString::fromUtf8(detailReply(kTitle));
        QTest::newRow("a malformed list") << R"({"list":{"x":1}})";
        QTest::newRow("nothing") << "";
    }
    void closedScreenIgnoresALateReply()
    {
        QFETCH(QString, body);
        ConsoleCapture console;
        FixtureServer::Reply reply = FixtureServer::json(body.toStdString());
        reply.delayMs = 200;
        m_server.setReply("detail", reply);
        // Allocated by hand because the test has to destroy it in the middle of the fetch.
        auto *state = new DetailPageState;
        state->setVideoId(QStringLiteral("42"));
        // The call runs up to the request and then hands back the task, so isLoading already
        // holds. The task is kept apart from the state and can still be waited for after the state
        // is deleted.
        QCoro::Task<> fetch = state->fetchDetail();
        QVERIFY(state->isLoading());
        delete state; // the screen closes while the request is out
        // Waits until the reply has come in and the coroutine has ended. If it went on using the
        // deleted state, this is where that would happen; the missing error line shows that it
        // also stops before judging the reply.
        test::runTask(std::move(fetch));
        QCOMPARE(console.linesStartingWith(QStringLiteral("Fetch Detail Error")), QStringList{});
    }

    // Back from the detail screen (and from the player above it) lands on the
    // card that opened it, in the third row of the browse screen.
    void focusReturnsToTheOpeningCard_data()
    {
        // Steps work as in playerParameters: a key name presses that key, and any other word gives
        // the tile of that name the focus. The last row goes one screen deeper, so it needs Back
        // twice, from the player and then from the detail screen.
        QTest::addColumn<QStringList>("closing");
        QTest::newRow("Escape") << QStringList{"Escape"};
        QTest::newRow("Backspace") << QStringList{"Backspace"};
        QTest::newRow("Back key") << QStringList{"Back"};
        QTest::newRow("back button") << QStringList{"backButton", "Enter"};
        QTest::newRow("through the player, Back twice") << QStringList{"episode_1", "Enter", "Escape", "Escape"};
    }
    void focusReturnsToTheOpeningCard()
    {
        QFETCH(QStringList, closing);
        auto *row = findItem(m_window->contentItem(), QStringLiteral("homeRow_最新连续剧"));
        QVERIFY(row);
        // The second card of the row: the arrow keys take the focus there.
        QList<TVFocusableState *> cards = FocusNavigator::tiles(row);
        QVERIFY(cards.size() >= 2);
        FocusNavigator::instance()->focusTile(cards[0]);
        press(Qt::Key_Right);
        QQuickItem *card = m_window->activeFocusItem();
        QCOMPARE(card, cards[1]);
        const QString vodId = card->property("vodId").toString();
        // The series category has id 2, so its base is 1200 and the second card has id 1201.
        QCOMPARE(vodId, QStringLiteral("1201"));

        m_server.setReply("detail", FixtureServer::json(detailReply(kTitle)));
        press(Qt::Key_Return);
        QTRY_VERIFY(top()->objectName() == QLatin1String("detailPage") && settled());
        QCOMPARE(m_server.requests(QStringLiteral("detail")).back().value(QStringLiteral("ids")), vodId);
        QTRY_VERIFY(!top()->property("detail").value<QObject *>()->property("isLoading").toBool());
        // Nothing is focused on arrival; Down reaches the first tile.
        QVERIFY(!qobject_cast<TVFocusableState *>(m_window->activeFocusItem()));
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("playButton"));

        for (const QString &step : closing) {
            if (step == QLatin1String("Escape"))
                press(Qt::Key_Escape);
            else if (step == QLatin1String("Backspace"))
                press(Qt::Key_Backspace);
            else if (step == QLatin1String("Back"))
                press(Qt::Key_Back);
            else if (step == QLatin1String("Enter"))
                press(Qt::Key_Return);
            else
                focusNamed(step);
            // Waits after each step, not just at the end: the next step looks up tiles on the top
            // screen, and that must be the one that stays.
            QTRY_VERIFY(settled());
        }
        QCOMPARE(depth(), 1);
        // Compares the item itself and not its name: the browse screen was kept alive underneath,
        // and its card was not rebuilt.
        QCOMPARE(m_window->activeFocusItem(), card);
        QVERIFY(card->property("isFocused").toBool());
        // The arrows carry on from there.
        press(Qt::Key_Right);
        QCOMPARE(m_window->activeFocusItem(), cards[2]);
    }

    void playerClosesBackOntoItsTile()
    {
        // Chooses the second source and its second episode, neither of which is the default, so a
        // screen that was rebuilt or reset on return would be noticed.
        QVERIFY(openLoaded(kTitle));
        focusNamed(QStringLiteral("sourceTab_1"));
        press(Qt::Key_Return);
        focusNamed(QStringLiteral("episode_1"));
        QQuickItem *tile = m_window->activeFocusItem();
        press(Qt::Key_Return);
        QTRY_VERIFY(top()->objectName() == QLatin1String("videoPage") && settled());
        press(Qt::Key_Escape);
        QTRY_VERIFY(top()->objectName() == QLatin1String("detailPage") && settled());
        // The same item must have the focus again, which also shows that the detail screen stayed
        // in being under the player.
        QCOMPARE(m_window->activeFocusItem(), tile);
        // The screen is as it was: the second source still chosen.
        QCOMPARE(findItem(top(), QStringLiteral("sourceTab_1"))->property("selected").toBool(), true);
        QCOMPARE(m_server.requests(QStringLiteral("detail")).size() > 0, true);
    }

    // Whatever the window's size, no text is too small to read from a sofa
    // and the two sections stand side by side inside the window.
    void readableAtEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("720p") << QSize(1280, 720);
        QTest::newRow("1080p") << QSize(1920, 1080);
        QTest::newRow("smallest window") << QSize(800, 450);
        QTest::newRow("wide and low") << QSize(1600, 600);
    }
    void readableAtEverySize()
    {
        QFETCH(QSize, size);
        // Forty episodes with long neighbours in every field: enough to fill the grid and to push
        // the layout at the small sizes. The line breaks in the record below stand between
        // members, where JSON allows them.
        std::string urls;
        for (int i = 0; i < 40; ++i)
            urls += (i ? "#" : "") + std::string("第") + std::to_string(i + 1) + "集$u";
        QQuickItem *page = openLoaded(
            R"({"vod_id":1,"vod_name":"一个相当长的片名","vod_remarks":"HD","vod_year":"2020","vod_area":"香港",
                "type_name":"动作片","vod_score":"9.1","vod_director":"甲","vod_actor":"A,B",
                "vod_content":"很长的简介。很长的简介。很长的简介。很长的简介。很长的简介。很长的简介。很长的简介。",
                "vod_play_from":"a$$$b","vod_play_url":")" + urls + R"($$$1$u"})");
        QVERIFY(page);
        m_window->resize(size);
        // The page follows the window's size a little later, so nothing is measured until it has
        // arrived.
        QTRY_COMPARE(page->size(), QSizeF(size));
        // The smallest allowed text depends on the window's height, so a larger window demands
        // larger text. The names of the offending texts go into the failure message.
        const QStringList tooSmall = test::textsBelow(page, test::minimumTextPixels(size.height()));
        QVERIFY2(tooSmall.isEmpty(), qPrintable(tooSmall.join(QStringLiteral(", "))));

        const QRectF window(QPointF(0, 0), QSizeF(size));
        const auto sceneRect = [&](const char *name) {
            QQuickItem *item = findItem(page, QString::fromLatin1(name));
            // A missing item gives an empty rectangle. That does not slip through, since contains
            // is false for an empty rectangle and a height of 0 is not greater than 0.
            return item ? item->mapRectToScene(item->boundingRect()) : QRectF();
        };
        const QRectF left = sceneRect("detailLeft");
        const QRectF right = sceneRect("detailRight");
        QVERIFY2(left.right() <= right.left(), "the poster column runs into the facts");
        QVERIFY(window.contains(left));
        QVERIFY(window.contains(right));
        // The episodes still have room to be seen.
        QVERIFY(sceneRect("episodeGrid").height() > sceneRect("episode_0").height());
        // The window is shared, so its size is put back before the next row or test measures
        // anything.
        m_window->resize(1280, 720);
        QTRY_COMPARE(page->size(), QSizeF(1280, 720));
    }
};

// Makes the main function with the GUI application that a window needs. As the test class is
// declared in a source file and not in a header, its moc output has to be included after it.
QTEST_MAIN(TestDetailPage)
#include "tst_detail_page.moc"
