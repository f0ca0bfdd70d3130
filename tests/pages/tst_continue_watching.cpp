/*
 * Drives the home screen's row of watched titles in the program's window, with a local fixture
 * server as the catalogue. One window, opened in initTestCase, serves the tests, so they share the
 * stored history, the screen stack and the server's request log; cleanup closes extra screens and
 * empties the log, while the history stays until a test writes a new one. A test stores history as
 * JSON text, has the page state read it again, waits for its signal and a drawn frame, and then
 * checks the model and items found by object name. The last test works on a bare HistoryListModel.
 */
#include "app/startup.h"
#include "media/media_engine.h"
#include "navigation/navigator.h"
#include "pages/home_page/home_page_state.h"
#include "store/persisted_keys.h"
#include "store/preferences_store.h"
#include "support/console_capture.h"
#include "support/fake_media_engine.h"
#include "support/fixture_server.h"
#include "support/program_window.h"
#include "support/run_task.h"
#include "support/screen_reader.h"
#include "widgets/focus_navigator.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orvanta;
using orvanta::test::ConsoleCapture;
using orvanta::test::depth;
using orvanta::test::FakeMediaEngine;
using orvanta::test::FixtureServer;
using orvanta::test::findItem;
using orvanta::test::runTask;
using orvanta::test::settled;
using orvanta::test::shown;
using orvanta::test::top;

namespace {

// A record as the player writes it.
QString record(int id, int source, int episode, qint64 position = 30, qint64 duration = 120)
{
    // Each arg call fills the lowest number still left, so the calls follow the numbers and not
    // the order in the text, where %4 and %5 come before %2. The index counts from 0 and the name
    // from 1: episode 1 is stored with the name 第2集.
    return QStringLiteral(R"({"vod_id":%1,"vod_name":"影片%1","vod_pic":null,"vod_remarks":null,)"
                          R"("time":1709773500000,"position":%4,"duration":%5,"source_index":%2,)"
                          R"("episode_index":%3,"episode_name":"第%6集"})")
        .arg(id)
        .arg(source)
        .arg(episode)
        .arg(position)
        .arg(duration)
        .arg(episode + 1);
}

// Gives the stored form of a history, a JSON array; no records give [].
QString list(const QStringList &records)
{
    return QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Title id with two sources of two episodes each.
std::string titleReply(int id)
{
    // Three dollar signs part the sources, # parts the episodes of a source, and a single $ parts
    // an episode's name from its address. Source 1, episode 1, both counted from 0, is thus the
    // last of the four, b/2.mp4, which the resume test expects the engine to open.
    const QString lists = QStringLiteral("第1集$http://v.test/a/1.mp4#第2集$http://v.test/a/2.mp4$$$"
                                         "第1集$http://v.test/b/1.mp4#第2集$http://v.test/b/2.mp4");
    return QStringLiteral(R"({"code":1,"list":[{"vod_id":%1,"vod_name":"影片%1","vod_play_from":"甲$$$乙",)"
                          R"("vod_play_url":"%2"}]})")
        .arg(id)
        .arg(lists)
        .toStdString();
}

// The fixed duration of 100 lets a position be read as a percentage.
store::WatchEntry entry(const QString &id, qint64 position = 0)
{
    store::WatchEntry e;
    e.videoId = id;
    e.name = id;
    e.position = position;
    e.duration = 100;
    return e;
}

} // namespace

// The home section's row of watched titles in the real window, with a fake
// engine: what it shows, where its cards lead, and the focus around a play.
class TestContinueWatching : public QObject
{
    Q_OBJECT

    FixtureServer m_server;
    // The store is pointed at this folder, so the tests write their histories here and not among
    // the user's own settings.
    QTemporaryDir m_dir;
    std::unique_ptr<QQmlApplicationEngine> m_qml;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_screens = nullptr;
    // A child of the window, found by object name, so it lives no longer than the window.
    HomePageState *m_home = nullptr;
    // The engine belongs to whoever asked the factory for it and may go when the player does; the
    // pointer then turns null instead of dangling. A new engine replaces the one noted here.
    QPointer<FakeMediaEngine> m_engine;

    QString focusedName() const { return test::focusedName(m_window); }

    static void seed(const QString &text)
    {
        QVERIFY(runTask(runTask(store::PreferencesStore::open())->writeText(store::watchHistoryKey(), text)));
    }
    QQuickItem *row() const { return findItem(m_window->contentItem(), QStringLiteral("continueRow")); }
    QQuickItem *card(int id) const
    {
        return findItem(m_window->contentItem(), QStringLiteral("continueCard_%1").arg(id));
    }
    // The titles of the row's cards, left to right.
    QStringList cardNames() const
    {
        QStringList names;
        for (const store::WatchEntry &e : m_home->continueWatching()->entries())
            names << e.name;
        return names;
    }
    // Seeds the history and has the row read it, as a return to the screen does.
    [[nodiscard]] bool showHistory(const QString &text)
    {
        seed(text);
        // The spy is in place before the refresh is asked for, so a signal sent within the call
        // counts too; wait alone would miss it and sit out its five seconds. The frame awaited
        // afterwards gives the scene time to follow the model before a test looks for cards.
        QSignalSpy refreshed(m_home, &HomePageState::continueWatchingRefreshed);
        m_home->refreshContinueWatching();
        return (!refreshed.isEmpty() || refreshed.wait(5000)) && test::waitForFrame(m_window);
    }
    // Whether the focused card lies inside its row's view.
    bool focusInView() const
    {
        QQuickItem *tile = m_window->activeFocusItem();
        QQuickItem *list = findItem(m_window->contentItem(), QStringLiteral("continueList"));
        if (!tile || !list)
            return false;
        // The tile is mapped into the list's coordinates, which takes scrolling into account. Half
        // a pixel is allowed at each edge for rounding: a tile from -0.4 to 200.4 is still in view
        // in a list 200 wide.
        const QRectF inside = list->mapRectFromItem(tile, QRectF(0, 0, tile->width(), tile->height()));
        return inside.left() >= -0.5 && inside.right() <= list->width() + 0.5;
    }

private slots:
    void initTestCase()
    {
        // The folder has to be set before the window opens, so that what the program reads at its
        // start already comes from there.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        store::PreferencesStore::setFolder(m_dir.path());
        test::serveSite(m_server);
        // Only requests for details are answered here; nullopt leaves the others to the replies
        // serveSite set up.
        m_server.setHandler([](const FixtureServer::Request &request) -> std::optional<FixtureServer::Reply> {
            if (request.value(QStringLiteral("ac")) != QLatin1String("detail"))
                return std::nullopt;
            const int id = request.value(QStringLiteral("ids")).toInt();
            // Title 9 has left the catalogue.
            if (id == 9)
                return FixtureServer::json(R"({"code":1,"list":[]})");
            return FixtureServer::json(titleReply(id));
        });
        // The address is noted before ownership leaves with the return, so a test can read the
        // calls made on the very engine the player was given.
        media::setEngineFactory([this] {
            auto engine = std::make_unique<FakeMediaEngine>();
            engine->setAutoComplete(true);
            m_engine = engine.get();
            return engine;
        });
        QVERIFY(test::openProgramWindow(m_qml, m_window, m_screens));
        m_home = m_window->findChild<HomePageState *>(QStringLiteral("homePageState"));
        QVERIFY(m_home);
        // The start-up's own load has to be over, or its requests would mix with those the tests
        // count.
        QTRY_VERIFY_WITH_TIMEOUT(!m_home->isLoading(), 10000);
    }

    void cleanupTestCase()
    {
        // The window's objects go first, while the factory they may call is still there. The
        // factory holds a pointer to this test object, so it is taken out before the object ends.
        m_qml.reset();
        media::setEngineFactory({});
    }

    void cleanup()
    {
        // The depth falls as soon as Back is taken, before the slide ends, so the loop needs no
        // wait between screens and the wait for rest comes after it. The log is emptied last, when
        // the closing screens have settled.
        while (depth() > 1)
            Navigator::instance()->back();
        QTRY_VERIFY(settled());
        m_server.clearRequests();
    }

    // Only a readable history with records makes the row: newest first, at
    // most 12 cards, each with its episode and how far it was watched.
    void showsTheNewestRecords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("cards");
        QTest::newRow("none stored") << QString() << 0;
        QTest::newRow("an empty list") << "[]" << 0;
        QTest::newRow("not JSON") << "[{\"vod_id\":1," << 0;
        // A single record without an array around it: valid JSON, but of the wrong shape.
        QTest::newRow("an object") << record(1, 0, 0) << 0;
        QStringList fourteen;
        for (int i = 1; i <= 14; ++i)
            fourteen << record(i, 0, 0);
        // The fourteen records share one time, so the order on screen is the stored one: titles 1
        // to 12 are shown, 13 and 14 are left out.
        QTest::newRow("fourteen records") << list(fourteen) << 12;
    }
    void showsTheNewestRecords()
    {
        QFETCH(QString, stored);
        QFETCH(int, cards);
        const int detailsBefore = int(m_server.requests(QStringLiteral("detail")).size());
        QVERIFY(showHistory(stored.isNull() ? QStringLiteral("[]") : stored));
        QCOMPARE(m_home->continueWatching()->count(), cards);
        QCOMPARE(shown(row()), cards > 0);
        // The row costs no request.
        QCOMPARE(int(m_server.requests(QStringLiteral("detail")).size()), detailsBefore);
        if (cards == 0)
            return;
        QCOMPARE(cardNames().first(), QStringLiteral("影片1"));
        QCOMPARE(cardNames().last(), QStringLiteral("影片12"));
        QQuickItem *first = card(1);
        QVERIFY(shown(first));
        QCOMPARE(findItem(first, QStringLiteral("cardEpisode"))->property("text").toString(), QStringLiteral("第1集"));
        // Above "正在热播": right under the featured block.
        QQuickItem *hot = findItem(m_window->contentItem(), QStringLiteral("homeRow_正在热播"));
        if (hot)
            QVERIFY(first->mapToScene({0, 0}).y() < hot->mapToScene({0, 0}).y());
        QQuickItem *track = findItem(first, QStringLiteral("cardProgressTrack"));
        QQuickItem *bar = findItem(first, QStringLiteral("cardProgress"));
        QVERIFY(track && bar);
        // The records were made with position 30 and duration 120, and 30 / 120 is 0.25.
        QCOMPARE(bar->width(), track->width() * 0.25);
    }

    // Enter plays the record's episode where it stopped, with the one
    // request for the title; Back comes to the card, and the title watched
    // meanwhile comes to the front with the focus still on it, in view.
    void enterResumesAndBackReturnsToTheCard()
    {
        QStringList records;
        for (int i = 1; i <= 8; ++i)
            records << record(i, 1, 1);
        QVERIFY(showHistory(list(records)));
        // The place saved under the progress key, 95, differs from the 30 in the history record,
        // so the seek checked below shows which of the two the player resumes from.
        QVERIFY(runTask(store::saveProgress(store::progressKey(QStringLiteral("7"), 1, 1), 95)));
        QVERIFY(FocusNavigator::instance()->focusTile(card(7)));
        QVERIFY(test::waitUntilFocusStill(m_window));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(top() && top()->objectName() == QLatin1String("videoPage") && settled());
        QCOMPARE(top()->property("videoId").toString(), QStringLiteral("7"));
        QCOMPARE(top()->property("sourceIndex").toInt(), 1);
        QCOMPARE(top()->property("episodeIndex").toInt(), 1);
        QTRY_VERIFY(m_engine && m_engine->calls().contains(QStringLiteral("seek 95")));
        QVERIFY(m_engine->calls().contains(QStringLiteral("open http://v.test/b/2.mp4")));
        QTRY_COMPARE(m_server.requests(QStringLiteral("detail")).size(), size_t(1));
        QCOMPARE(m_server.requests(QStringLiteral("detail")).front().value(QStringLiteral("ids")), QStringLiteral("7"));

        // What the player writes while it plays.
        records.removeAt(6);
        // Title 7 was taken out at index 6 and goes back in at the front, so the list reads 7, 1
        // to 6, 8. That is why Right leads from card 7 to card 1 at the end.
        records.prepend(record(7, 1, 1, 100, 120));
        // Only stored, with no refresh asked for: the return to the home screen has to make the
        // row read the history by itself.
        seed(list(records));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(depth() == 1 && settled());
        QTRY_COMPARE(cardNames().first(), QStringLiteral("影片7"));
        QCOMPARE(focusedName(), QStringLiteral("continueCard_7"));
        QTRY_VERIFY(focusInView());
        QVERIFY(test::waitUntilFocusStill(m_window));
        QTest::keyClick(m_window, Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("continueCard_1"));
    }

    // A record whose title, source or episode is gone opens the details.
    void goneEpisodeOpensTheDetails_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("videoId");
        // The titles have two sources of two episodes, with indices 0 and 1, so index 2 is the
        // first beyond the end of either.
        QTest::newRow("source beyond the title's") << record(3, 2, 0) << "3";
        QTest::newRow("episode beyond the source's") << record(3, 0, 2) << "3";
        QTest::newRow("title gone") << record(9, 0, 0) << "9";
    }
    void goneEpisodeOpensTheDetails()
    {
        QFETCH(QString, stored);
        QFETCH(QString, videoId);
        QVERIFY(showHistory(list({stored})));
        QVERIFY(FocusNavigator::instance()->focusTile(card(videoId.toInt())));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(top() && top()->objectName() == QLatin1String("detailPage") && settled());
        QCOMPARE(top()->property("videoId").toString(), videoId);
    }

    // Cards keep their delegates when titles change places, so the model
    // moves rows rather than resetting them.
    void updateMovesCards()
    {
        HistoryListModel model;
        // Checks the signals of the model as they come and fails the test when they break the
        // rules for models, such as a move announced with impossible rows.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.updateEntries({entry("a"), entry("b"), entry("c"), entry("d")});
        // Both spies are set after the first fill, so they count the second update alone.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        // From a, b, c, d to c, a, e, b: c moves to the front, d goes, and e comes in between a
        // and b.
        model.updateEntries({entry("c", 50), entry("a"), entry("e"), entry("b")});
        QCOMPARE(resets.size(), 0);
        QVERIFY(moves.size() >= 1);
        QStringList ids;
        for (const store::WatchEntry &e : model.entries())
            ids << e.videoId;
        QCOMPARE(ids, (QStringList{"c", "a", "e", "b"}));
        // Card c was kept and moved, yet it has to show its new position as well, 50 of 100.
        QCOMPARE(model.index(0).data(HistoryListModel::ProgressRole).toDouble(), 0.5);
        // A stored list that named a title twice leaves no stray card.
        model.updateEntries({entry("a"), entry("a"), entry("b")});
        // Both rows of title a have to go. If one were removed for each id, the other would stay
        // beside b and the count would be 2.
        model.updateEntries({entry("b")});
        QCOMPARE(model.count(), 1);
    }
};

// The tests open a window, so they need the GUI application that this macro creates.
QTEST_MAIN(TestContinueWatching)
#include "tst_continue_watching.moc"
