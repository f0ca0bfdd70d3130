/*
 * Drives the watch history screen in a real program window against a fixture server and a
 * preferences store in a temporary folder. A typical test writes history JSON straight into the
 * store, opens the screen through the navigator, waits for its load to end, then sends keys and
 * reads texts and focus from the item tree by object name. Decoding, time format, progress and
 * picture addresses are also checked by direct calls. The window, server and store are shared by
 * the whole run, so after a test cleanup() must bring the navigator back to its first screen and
 * empty the history.
 */
#include "app/startup.h"
#include "catalogue/api.h"
#include "navigation/navigator.h"
#include "pages/history_page/history_page_state.h"
#include "store/persisted_keys.h"
#include "store/preferences_store.h"
#include "support/console_capture.h"
#include "support/fixture_server.h"
#include "support/program_window.h"
#include "support/run_task.h"
#include "support/screen_reader.h"
#include "widgets/focus_navigator.h"
#include "widgets/tv_focusable_state.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orvanta;
using orvanta::test::ConsoleCapture;
using orvanta::test::FixtureServer;
using orvanta::test::depth;
using orvanta::test::findItem;
using orvanta::test::runTask;
using orvanta::test::settled;
using orvanta::test::shown;
using orvanta::test::top;

namespace {

// A record as the player writes it.
QString record(int id, qint64 time, qint64 position = 10, qint64 duration = 100,
               const QString &episode = QStringLiteral("第1集"))
{
    // The numbered places are filled from the lowest up, so both uses of %1 get the id: id 3 gives
    // "vod_id":3 and the name 影片3. The episode goes in last and unescaped, so it must hold no
    // quote or backslash.
    return QStringLiteral(R"({"vod_id":%1,"vod_name":"影片%1","vod_pic":null,"vod_remarks":null,"time":%2,)"
                          R"("position":%3,"duration":%4,"source_index":0,"episode_index":0,"episode_name":"%5"})")
        .arg(id)
        .arg(time)
        .arg(position)
        .arg(duration)
        .arg(episode);
}

// Joins the elements without checking them, so a test can mix records with values such as 7 or
// null. No elements give "[]".
QString list(const QStringList &records)
{
    return QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Ids start at 1 while card indexes start at 0, so card 49 shows 影片50. The records share one time,
// so only id and name tell them apart.
QStringList numbered(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << record(i, 1704038820000);
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a slot with a matching
// _data function once per row, with cleanup() after each row.
class TestHistoryPage : public QObject
{
    Q_OBJECT

    FixtureServer m_server;
    // Members are destroyed in reverse order, so the engine goes first, while the folder and the
    // server still exist. The destructor then deletes the folder with the stored preferences.
    QTemporaryDir m_dir;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Set by openProgramWindow() in initTestCase(), together with the engine, and not deleted
    // here. The key and focus helpers use it without a null check, so they work only after that
    // call.
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_screens = nullptr;

    QString focusedName() const { return test::focusedName(m_window); }
    void press(int key) { QTest::keyClick(m_window, Qt::Key(key)); }

    // Whether the focused card lies inside the grid's view: a person sees
    // that before pressing the next key.
    bool focusInView() const
    {
        QQuickItem *tile = m_window->activeFocusItem();
        // Climbs from the focused tile to the nearest flickable ancestor; inherits() also accepts
        // types derived from Flickable, such as a grid view. The search starts at the parent, so
        // the tile itself is not taken for the view.
        for (QQuickItem *p = tile ? tile->parentItem() : nullptr; p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            // The tile's position is relative to its parent, so the mapping must start from the
            // parent too. A scale set on the tile itself therefore does not count.
            const QRectF inside = p->mapRectFromItem(tile->parentItem(), QRectF(tile->position(), tile->size()));
            // Only the vertical edges are compared, with half a pixel of slack for rounding. In a
            // view 600 high, a bottom edge at 600.4 counts as inside and one at 601 does not.
            return inside.top() >= -0.5 && inside.bottom() <= p->height() + 0.5;
        }
        // With no focused item, or one outside a flickable, there is nothing to scroll into view,
        // so the wait in pressAndLook() ends at once.
        return true;
    }
    [[nodiscard]] bool pressAndLook(int key)
    {
        press(key);
        // Scrolling can go on after the focus has changed, so the view gets up to three seconds to
        // catch up. Only when that succeeds does the second wait run. The result must be checked,
        // because a timeout shows up only as false.
        return QTest::qWaitFor([this] { return focusInView(); }, 3000) &&
               orvanta::test::waitUntilFocusStill(m_window);
    }

    // Gives an empty optional when nothing is stored under the key, which differs from a stored
    // empty list. An open store may answer from memory, so tests that want the file's content call
    // closeShared() first.
    static std::optional<QString> storedHistory()
    {
        return runTask(store::PreferencesStore::open())->readText(store::watchHistoryKey());
    }
    // Writes the text as given, without looking at its form, so broken JSON can be stored on
    // purpose. An open history screen is not told of the change.
    static void seed(const QString &text)
    {
        QVERIFY(runTask(runTask(store::PreferencesStore::open())->writeText(store::watchHistoryKey(), text)));
    }

    // Opens the history screen and waits until its first load is shown.
    QQuickItem *openHistory()
    {
        if (!Navigator::instance()->openHistory())
            return nullptr;
        // The order of the conditions matters: the history object is read only once the top page
        // is known to be the history page, since another page need not have that property.
        const auto loaded = [this] {
            QQuickItem *page = top();
            return page && page->objectName() == QLatin1String("historyPage") && settled() &&
                   !page->property("history").value<QObject *>()->property("isLoading").toBool();
        };
        // Gives null when the navigator refuses or ten seconds pass, so callers check the result
        // before they look for items in it.
        return QTest::qWaitFor(loaded, 10000) ? top() : nullptr;
    }

    QString textOf(QQuickItem *root, const QString &name) const
    {
        QQuickItem *item = findItem(root, name);
        // A missing item gives a text that names it, so the failed comparison tells which object
        // name was not found instead of crashing on null.
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    QQuickItem *card(QQuickItem *page, int index) const
    {
        return findItem(page, QStringLiteral("historyCard_%1").arg(index));
    }
    QStringList cardTexts(QQuickItem *page, int index) const
    {
        QQuickItem *c = card(page, index);
        // A missing card gives one element instead of three, so a comparison with a full card
        // fails. Callers that take only first() or last() still get the message, since the list is
        // never empty.
        if (!c)
            return {QStringLiteral("<no card %1>").arg(index)};
        return {textOf(c, QStringLiteral("cardName")), textOf(c, QStringLiteral("cardEpisode")),
                textOf(c, QStringLiteral("cardTime"))};
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // The expected card times are local times. 1704038820000 is 16:07 UTC on 31 December but
        // 00:07 on 1 January in Shanghai, so in another zone the time checks would fail for no
        // fault of the page.
        QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Shanghai"));
        // The store's folder and the server's replies are set before the window opens, so the
        // program starts with the test's own data.
        store::PreferencesStore::setFolder(m_dir.path());
        test::serveSite(m_server);
        m_server.setReply("detail", FixtureServer::json(R"({"code":1,"list":[{"vod_id":3,"vod_name":"影片3"}]})"));

        QVERIFY(test::openProgramWindow(m_engine, m_window, m_screens));
    }

    void cleanup()
    {
        // Runs after a failed test too, so screens left open by an early return are closed here.
        // The loop ends only when back() has brought the depth down to 1.
        while (depth() > 1)
            Navigator::instance()->back();
        QTRY_VERIFY(settled());
        QVERIFY(runTask(store::clearWatchHistory()));
    }

    // A clear the disk refuses leaves the cards, says so, and leaves the
    // history in memory as it is in the file.
    void failedClearKeepsTheCards()
    {
        seed(QStringLiteral(R"([{"vod_id":3,"vod_name":"影片3","time":1}])"));
        QQuickItem *page = openHistory();
        QVERIFY(page && card(page, 0));
        const QString file = QDir(m_dir.path()).filePath(QStringLiteral("preferences.json"));
        // The file must be on disk before it can be swapped. A directory then takes its name, and
        // the entry inside keeps that directory from being empty, so it can't simply be replaced
        // by a file when the clear is saved.
        QTRY_VERIFY(QFile::exists(file));
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("preferences.json/blocker")));
        QMetaObject::invokeMethod(page->property("history").value<QObject *>(), "clear");
        // The message is searched from the window's root, not from the page.
        QQuickItem *message = findItem(m_window->contentItem(), QStringLiteral("transientMessage"));
        QTRY_VERIFY(message && shown(message));
        QCOMPARE(message->property("text").toString(), QStringLiteral("清空失败：无法写入本地存储"));
        QVERIFY(shown(card(page, 0)));
        // The file is a directory at this point, so the value can only come from the store's
        // memory.
        QVERIFY(storedHistory().has_value());
        // The way is free for writing again before cleanup() clears the history, and the message
        // is hidden so that it does not carry over into the next test.
        QVERIFY(QDir(file).removeRecursively());
        message->setVisible(false);
    }

    // A card's picture follows the browse cards' rule: only a text is an
    // address, and what is refused says so once on the console.
    void cardPictures_data()
    {
        QTest::addColumn<QString>("pic"); // the stored member, as JSON
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("line");
        QTest::newRow("a number") << "12345" << "" << "Picture Address Refused: 12345";
        QTest::newRow("a local file") << "\"file:///etc/a.jpg\"" << "" << "Picture Address Refused: file:///etc/a.jpg";
        QTest::newRow("a site path") << "\"upload/a.jpg\"" << "/upload/a.jpg" << "";
        QTest::newRow("null") << "null" << "" << "";
    }
    void cardPictures()
    {
        QFETCH(QString, pic);
        QFETCH(QString, shown);
        QFETCH(QString, line);
        // The member is inserted as raw JSON: 12345 becomes a number, while the text rows bring
        // their own quotes.
        const QString stored = QStringLiteral(R"([{"vod_id":1,"vod_name":"A","vod_pic":%1,"time":1}])").arg(pic);
        ConsoleCapture console;
        HistoryListModel model;
        // The capture already exists here, so it sees what setEntries() prints. Handing the model
        // its own entries prints the refusal a second time.
        model.setEntries(store::decodeWatchHistory(stored).entries);
        model.setEntries(model.entries()); // a second reading, as after a detail screen closes
        const QString address = model.index(0).data(HistoryListModel::PicRole).toString();
        // A relative path is resolved against the server: upload/a.jpg becomes the base address
        // followed by /upload/a.jpg. A refused or null picture gives an empty address.
        QCOMPARE(address, shown.isEmpty() ? QString() : m_server.baseAddress() + shown);
        const QStringList refused = console.linesStartingWith(QStringLiteral("Picture Address Refused: "));
        // Two readings give two equal lines; reading the role above adds none. A null picture is
        // simply absent and prints nothing.
        QCOMPARE(refused, line.isEmpty() ? QStringList() : QStringList({line, line}));
    }

    void formatTime_data()
    {
        // Month, day and hour lose their leading zero, but minutes keep two digits: 1-1 00:07
        // shows that the hour keeps two digits as well, and 3-7 09:05 confirms both.
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seven past midnight on new year's day") << qint64(1704038820000) << "1-1 00:07";
        QTest::newRow("single-digit month, day, hour and minute") << qint64(1709773500000) << "3-7 09:05";
        QTest::newRow("two-digit month and day in the evening") << qint64(1703500800000) << "12-25 18:40";
    }
    void formatTime()
    {
        QFETCH(qint64, time);
        QFETCH(QString, shown);
        QCOMPARE(HistoryPageState::formatTime(time), shown);
    }

    // The fraction is position divided by duration, held at 1: 30 of 60 gives 0.5, while 70 of 60
    // would be about 1.17 and gives 1. A zero or missing duration gives 0, so no division by zero
    // reaches the bar.
    void progressRule_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("fraction");
        QTest::newRow("length not yet known") << R"({"vod_id":1,"time":5,"position":70,"duration":0})" << 0.0;
        QTest::newRow("half") << R"({"vod_id":1,"time":5,"position":30,"duration":60})" << 0.5;
        QTest::newRow("past the end shows full") << R"({"vod_id":1,"time":5,"position":70,"duration":60})" << 1.0;
        QTest::newRow("no position or length") << R"({"vod_id":1,"time":5})" << 0.0;
        QTest::newRow("no length") << R"({"vod_id":1,"time":5,"position":30})" << 0.0;
    }
    void progressRule()
    {
        QFETCH(QString, stored);
        QFETCH(double, fraction);
        const store::DecodedWatchHistory decoded = store::decodeWatchHistory(QLatin1Char('[') + stored + QLatin1Char(']'));
        // The size is checked first because first() needs a list that is not empty.
        QCOMPARE(decoded.entries.size(), 1);
        QCOMPARE(HistoryPageState::progressOf(decoded.entries.first()), fraction);

        // The bar on screen is filled as far.
        seed(QLatin1Char('[') + stored + QLatin1Char(']'));
        QQuickItem *page = openHistory();
        QVERIFY(page);
        QQuickItem *c = card(page, 0);
        QVERIFY(c);
        QQuickItem *bar = findItem(c, QStringLiteral("cardProgress"));
        QQuickItem *track = findItem(c, QStringLiteral("cardProgressTrack"));
        QVERIFY(bar && track);
        // The width is measured against the track, so the check holds for any card size: a track
        // 200 wide at 0.5 needs a bar of 100.
        QCOMPARE(bar->width(), track->width() * fraction);
    }

    void cardsAsStored()
    {
        // The second record has only an id and a time. It still gets a card and counts as one,
        // with empty name and episode.
        seed(list({record(7, 1709773500000, 30, 60, QStringLiteral("第7集")), R"({"vod_id":8,"time":1703500800000})"}));
        QQuickItem *page = openHistory();
        QVERIFY(page);
        // The tester checks the model's structure at once and keeps listening to its signals until
        // the test returns.
        QAbstractItemModelTester tester(page->property("history").value<QObject *>()->property("records").value<QAbstractItemModel *>());
        QCOMPARE(textOf(page, QStringLiteral("historyCount")), QStringLiteral("共 2 条记录"));
        QVERIFY(shown(findItem(page, QStringLiteral("clearButton"))));
        QCOMPARE(cardTexts(page, 0), (QStringList{"影片7", "第7集", "3-7 09:05"}));
        QCOMPARE(cardTexts(page, 1), (QStringList{"", "", "12-25 18:40"}));
        // No tile takes the focus on arrival.
        QVERIFY(!qobject_cast<TVFocusableState *>(m_window->activeFocusItem()));
    }

    // The most the player keeps fills ten rows: nine presses of Down lead
    // from the first card to the first of the last row.
    void fiftyRecordsInTenRows()
    {
        seed(list(numbered(50)));
        QQuickItem *page = openHistory();
        QVERIFY(page);
        QCOMPARE(textOf(page, QStringLiteral("historyCount")), QStringLiteral("共 50 条记录"));
        QCOMPARE(findItem(page, QStringLiteral("historyGrid"))->property("count").toInt(), 50);
        FocusNavigator::instance()->focusTile(card(page, 0));
        // One step right and back shows that the first row moves sideways, and leaves the focus in
        // column 0, on which the indexes below depend.
        press(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("historyCard_1"));
        press(Qt::Key_Left);
        for (int row = 1; row < 10; ++row) {
            QVERIFY(pressAndLook(Qt::Key_Down));
            // With five columns, Down adds 5 to the index: row 1 is card 5 and row 9 is card 45.
            QCOMPARE(focusedName(), QStringLiteral("historyCard_%1").arg(row * 5));
        }
        // A further Down in the last row must leave the focus where it is.
        QVERIFY(pressAndLook(Qt::Key_Down));
        QCOMPARE(focusedName(), QStringLiteral("historyCard_45"));
        for (int column = 1; column < 5; ++column)
            press(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("historyCard_49"));
        QCOMPARE(cardTexts(page, 49).first(), QStringLiteral("影片50"));
    }

    // The panel and the grid keep their own focus: each row starts on a
    // tile, presses keys, and names the tile focused after.
    void focusMoves_data()
    {
        QTest::addColumn<QString>("startTile");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // Twelve records fill rows 0 to 4, 5 to 9 and 10 to 11. From card 7, Left goes to 6, then
        // 5, then out to the panel; Right returns to 5, the card last focused, not to card 0.
        QTest::newRow("Left to the panel, Right: back on the card")
            << "historyCard_7" << "Left Left Left Right" << "historyCard_5";
        QTest::newRow("Up in the panel, Right: back on the card")
            << "historyCard_6" << "Left Left Up Right" << "historyCard_5";
        QTest::newRow("Up at the top row stays") << "historyCard_2" << "Up" << "historyCard_2";
        // Card 10 exists below, so this row shows that Right does not wrap to the next row.
        QTest::newRow("Right at the last column stays") << "historyCard_9" << "Right" << "historyCard_9";
    }
    void focusMoves()
    {
        QFETCH(QString, startTile);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        seed(list(numbered(12)));
        QQuickItem *page = openHistory();
        QVERIFY(page);
        QVERIFY(FocusNavigator::instance()->focusTile(findItem(page, startTile)));
        // The rows may use only these four names, parted by single spaces; an unknown name would
        // look up as key 0.
        const QHash<QString, int> named{
            {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}};
        for (const QString &key : keys.split(' '))
            QVERIFY(pressAndLook(named.value(key)));
        QCOMPARE(focusedName(), expected);
    }

    void clearThenReopen()
    {
        seed(list(numbered(3)));
        QQuickItem *page = openHistory();
        QVERIFY(page);
        FocusNavigator::instance()->focusTile(findItem(page, QStringLiteral("clearButton")));
        press(Qt::Key_Return);
        QTRY_VERIFY(shown(findItem(page, QStringLiteral("historyEmpty"))));
        QCOMPARE(textOf(page, QStringLiteral("historyEmpty")), QStringLiteral("暂无观看历史"));
        QCOMPARE(textOf(page, QStringLiteral("historyCount")), QStringLiteral("共 0 条记录"));
        QVERIFY(!shown(findItem(page, QStringLiteral("clearButton"))));
        // The clear tile vanishes while it has the focus, so the focus has to move to a tile that
        // is still there.
        QCOMPARE(focusedName(), QStringLiteral("backButton"));

        press(Qt::Key_Escape);
        QTRY_VERIFY(depth() == 1 && settled());
        // Closing the shared store makes the next read come from the file. No value there shows
        // that the clear removed the entry and did not store an empty list.
        store::PreferencesStore::closeShared();
        QCOMPARE(storedHistory(), std::nullopt);
        page = openHistory();
        QVERIFY(page);
        QVERIFY(shown(findItem(page, QStringLiteral("historyEmpty"))));
        QCOMPARE(textOf(page, QStringLiteral("historyCount")), QStringLiteral("共 0 条记录"));
    }

    // The watched title comes to the front when its detail screen closes;
    // the old cards stay meanwhile and the focus lands on the first card.
    void reloadsWhenTheDetailScreenCloses()
    {
        seed(list({record(1, 1703500800000), record(2, 1703500800000), record(3, 1703500800000)}));
        QQuickItem *page = openHistory();
        QVERIFY(page);
        FocusNavigator::instance()->focusTile(card(page, 2));
        press(Qt::Key_Return);
        QTRY_VERIFY(top()->objectName() == QLatin1String("detailPage") && settled());
        // Card 2 holds the third record, so the detail request must ask for id 3.
        QCOMPARE(m_server.requests(QStringLiteral("detail")).back().value(QStringLiteral("ids")), QStringLiteral("3"));

        // What the player writes while the detail screen is open.
        seed(list({record(3, 1709773500000, 30, 60, QStringLiteral("第2集")), record(1, 1703500800000),
                    record(2, 1703500800000)}));
        press(Qt::Key_Escape);
        // Comparing with the old pointer shows that the same page object came back, not a newly
        // built one.
        QTRY_VERIFY(top() == page && settled());
        QVERIFY(!shown(findItem(page, QStringLiteral("historySpinner"))));
        QVERIFY(shown(findItem(page, QStringLiteral("historyGrid"))));
        // The new list may arrive after the page is on top, so this check retries. The card
        // checked next belongs to the same list and needs no wait.
        QTRY_COMPARE(cardTexts(page, 0), (QStringList{"影片3", "第2集", "3-7 09:05"}));
        QCOMPARE(cardTexts(page, 1).first(), QStringLiteral("影片1"));
        QTRY_COMPARE(focusedName(), QStringLiteral("historyCard_0"));
        press(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("historyCard_1"));
    }

    void unreadableStoredHistory_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("names"); // the cards' titles; none: the empty message
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QString>("consoleLine");
        QTest::newRow("not JSON") << "[{\"vod_id\":1," << QStringList() << QStringList()
                                  << "Load History Error: the stored watch history is not a JSON array";
        QTest::newRow("an object, not a list") << record(1, 5) << QStringList() << QStringList()
                                               << "Load History Error: the stored watch history is not a JSON array";
        QTest::newRow("a text") << "\"影片\"" << QStringList() << QStringList()
                                << "Load History Error: the stored watch history is not a JSON array";
        QTest::newRow("elements that are not records are left out")
            << list({"7", record(1, 1703500800000), "null", "[]"}) << QStringList{"影片1"} << QStringList{"12-25 18:40"}
            << "Load History Error: skipped 3 elements that are not records";
        // The three bad times keep their cards and lose only the time text. The one valid time is
        // last and stays last, so the cards follow the stored order and are not sorted by time.
        QTest::newRow("a time that is missing, a text or a fraction shows no time")
            << list({R"({"vod_id":1,"vod_name":"甲"})", R"({"vod_id":2,"vod_name":"乙","time":"5"})",
                     R"({"vod_id":3,"vod_name":"丙","time":1.5})", record(4, 1703500800000)})
            << QStringList{"甲", "乙", "丙", "影片4"} << QStringList{"", "", "", "12-25 18:40"}
            << "Load History Error: 3 records without an integer \"time\"";
    }
    void unreadableStoredHistory()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, names);
        QFETCH(QStringList, times);
        QFETCH(QString, consoleLine);
        seed(stored);
        // The capture starts before the screen opens, because the line is printed during the load.
        // Exactly one such line is expected, even where three elements are at fault.
        ConsoleCapture console;
        QQuickItem *page = openHistory();
        QVERIFY(page);
        QCOMPARE(console.linesStartingWith(consoleLine).size(), 1);
        QCOMPARE(textOf(page, QStringLiteral("historyCount")), QStringLiteral("共 %1 条记录").arg(names.size()));
        QCOMPARE(shown(findItem(page, QStringLiteral("historyEmpty"))), names.isEmpty());
        QVERIFY(!shown(findItem(page, QStringLiteral("historySpinner"))));
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(cardTexts(page, i).first(), names[i]);
            QCOMPARE(cardTexts(page, i).last(), times[i]);
        }
        // Left for the user to clear, not rewritten: the clear tile stays
        // even when nothing could be shown.
        QTRY_VERIFY(shown(findItem(page, QStringLiteral("clearButton"))));
        press(Qt::Key_Escape);
        QTRY_VERIFY(depth() == 1 && settled());
        // As the store is reopened from the file, equality with the seeded text shows that loading
        // and leaving the screen changed nothing on disk.
        store::PreferencesStore::closeShared();
        QCOMPARE(storedHistory(), std::optional<QString>(stored));
    }
};

// Supplies main() with the application object and runs the slots. The class with Q_OBJECT is
// defined in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestHistoryPage)

#include "tst_history_page.moc"
