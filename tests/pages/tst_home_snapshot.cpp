#include "app/startup.h"
#include "catalogue/api.h"
#include "navigation/navigator.h"
#include "pages/home_page/home_page_state.h"
#include "pages/home_page/home_snapshot.h"
#include "support/console_capture.h"
#include "support/file_bytes.h"
#include "support/fixture_server.h"
#include "support/program_window.h"
#include "support/run_task.h"
#include "support/screen_reader.h"
#include "widgets/focus_navigator.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QFile>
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
using orvanta::test::findItem;
using orvanta::test::fixture;
using orvanta::test::FixtureServer;
using orvanta::test::readFile;
using orvanta::test::writeFile;
using orvanta::test::runTask;

namespace {

// count titles from firstId on, "T<id>".
std::string videoList(int firstId, int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"vod_id":)" + std::to_string(firstId + i) + R"(,"vod_name":"T)" +
                std::to_string(firstId + i) + R"("})";
    return R"({"code":1,"pagecount":1,"list":[)" + list + "]}";
}


// The first title of each home row, in order.
QStringList firstTitles(HomePageState &state)
{
    QStringList names;
    for (int i = 0; i < state.homeRows()->rowCount(); ++i) {
        auto *row = state.homeRows()->index(i).data(HomeRowsModel::VideosRole).value<VideoListModel *>();
        names << (row && row->rowCount() ? row->index(0).data(VideoListModel::NameRole).toString() : QString());
    }
    return names;
}

} // namespace

// The home section kept from the last complete load: the file, what the
// browse screen makes of it at start, and how the fresh content replaces it.
class TestHomeSnapshot : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    QTemporaryDir folder;

    QString path() const { return HomeSnapshot::filePath(); }

    std::unique_ptr<HomePageState> makeState()
    {
        auto state = std::make_unique<HomePageState>();
        new QAbstractItemModelTester(state->menu(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     state.get());
        new QAbstractItemModelTester(state->homeRows(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     state.get());
        return state;
    }

    // The fixtures' categories; a configuration that announces no update,
    // whose dialog would take the focus.
    void serveTitles(int firstId)
    {
        test::Site site;
        site.categories = fixture(QStringLiteral("categories.json"));
        site.titles = videoList(firstId, 12);
        test::serveSite(*server, site);
    }

    // One complete home load against titles from firstId on, which leaves
    // its snapshot on disk.
    void saveHomeOf(int firstId)
    {
        QFile::remove(path());
        serveTitles(firstId);
        auto state = makeState();
        runTask(state->initDataTask());
        QCOMPARE(state->hasError(), false);
        QTRY_VERIFY(QFile::exists(path()));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(folder.isValid());
        // Nothing is kept under tests until a folder is chosen.
        QVERIFY(HomeSnapshot::filePath().isEmpty());
        HomeSnapshot::setFolder(folder.path());
    }
    void init()
    {
        server = std::make_unique<FixtureServer>();
        Api::setBaseAddress(server->baseAddress());
        HomePageState::setStartupTimeoutMs(20000);
    }
    void cleanup() { server.reset(); }

    // Only a whole file, for this catalogue and at most a week old, is used;
    // any other says why on the console and shows nothing.
    void unusableFilesAreIgnored_data()
    {
        QTest::addColumn<QString>("change"); // what is done to a good file
        QTest::addColumn<QString>("reason"); // the console line's end; empty: the file is used
        QTest::newRow("as saved") << "" << "";
        QTest::newRow("cut short") << "truncate" << "the file is not a JSON object";
        QTest::newRow("not JSON") << "garbage" << "the file is not a JSON object";
        QTest::newRow("rows of the wrong type") << "rows" << "the file has no readable rows";
        QTest::newRow("another catalogue") << "base" << "it is for another catalogue";
        QTest::newRow("eight days old") << "old" << "it is older than a week";
        QTest::newRow("saved in the future") << "future" << "it was saved at a time still to come";
    }
    void unusableFilesAreIgnored()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        saveHomeOf(100);
        QByteArray bytes = readFile(path());
        QString why;
        std::optional<HomeSnapshot> good = HomeSnapshot::decode(bytes.toStdString(), why);
        QVERIFY2(good, qPrintable(why));
        QCOMPARE(good->rows.size(), 5);
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (change == "truncate")
            bytes.chop(bytes.size() / 2);
        else if (change == "garbage")
            bytes = "\x00\xff not json";
        else if (change == "rows")
            bytes = QByteArray::fromStdString(good->encode()).replace("\"rows\":[", "\"rows\":[1,");
        else if (change == "base")
            Api::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
        else if (change == "old")
            now += 8LL * 24 * 3600 * 1000;
        else if (change == "future")
            now -= 3600 * 1000;
        writeFile(path(), bytes);

        ConsoleCapture console;
        const std::optional<HomeSnapshot> read = HomeSnapshot::read(path(), Api::baseAddress(), now);
        QCOMPARE(read.has_value(), reason.isEmpty());
        QCOMPARE(console.linesStartingWith("Home Cache Ignored: "),
                 reason.isEmpty() ? QStringList() : QStringList{"Home Cache Ignored: " + reason});
        if (change == "old" || change == "future" || change == "base")
            return;
        // The screen shows the file only when it is whole.
        auto state = makeState();
        QCOMPARE(state->showSnapshot(), reason.isEmpty());
        QCOMPARE(state->view(), reason.isEmpty() ? HomePageState::LayeredView : HomePageState::ConnectingView);
    }

    // At start the last run's home shows with its menu, in place of the
    // connecting view; the fresh content, once all in, replaces it in place
    // without an empty moment, and is kept for the next start.
    void cachedHomeGivesWayToTheFreshOne()
    {
        saveHomeOf(100);
        const QByteArray before = readFile(path());
        auto state = makeState();
        QVERIFY(state->showSnapshot());
        QCOMPARE(state->view(), HomePageState::LayeredView);
        QCOMPARE(state->menu()->count(), 9);
        QCOMPARE(state->featured().value("name").toString(), QStringLiteral("T100"));
        QCOMPARE(firstTitles(*state).first(), QStringLiteral("T100"));

        // The fresh content is held until the last row is in.
        auto slow = FixtureServer::json(videoList(200, 12));
        slow.delayMs = 150;
        server->setReply("videolist", slow);
        int fewestRows = state->homeRows()->count();
        connect(state->homeRows(), &HomeRowsModel::countChanged, this,
                [&] { fewestRows = std::min(fewestRows, state->homeRows()->count()); });
        QSignalSpy refreshed(state.get(), &HomePageState::contentRefreshed);
        QSignalSpy resets(state->homeRows(), &QAbstractItemModel::modelReset);
        state->initData();
        QTRY_VERIFY(server->requests("videolist").size() >= 3);
        QCOMPARE(state->featured().value("name").toString(), QStringLiteral("T100"));
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, 10000);
        QCOMPARE(fewestRows, 5);
        // Same headings: the rows keep their models and change their cards.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(firstTitles(*state), QStringList(5, QStringLiteral("T200")));
        QCOMPARE(state->featured().value("name").toString(), QStringLiteral("T200"));
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->connectionTrouble(), false);
        QTRY_VERIFY(readFile(path()) != before);
        QString why;
        QCOMPARE(HomeSnapshot::decode(readFile(path()).toStdString(), why)->featured->at("vod_id").as_int64(), 200);
    }

    // A start-up that fails while the last run's home is shown keeps it,
    // with the notice instead of the error screen, and leaves the file as
    // it was; a retry that comes through replaces it.
    void failedStartupKeepsTheCachedHome_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("catalogue unreachable") << "unreachable";
        QTest::newRow("no categories") << "empty";
        QTest::newRow("time-out") << "timeout";
        QTest::newRow("rows fail") << "rows";
    }
    void failedStartupKeepsTheCachedHome()
    {
        QFETCH(QString, failure);
        saveHomeOf(100);
        const QByteArray before = readFile(path());
        if (failure == "unreachable") {
            server.reset();
        } else if (failure == "empty") {
            server->setReply("list", FixtureServer::json(R"({"code":1,"class":[]})"));
        } else if (failure == "timeout") {
            HomePageState::setStartupTimeoutMs(200);
            server->setReply("list", {200, fixture("categories.json"), "text/html", 3000, {}});
        } else {
            server->setReply("videolist", {500, "", "text/html", 0, {}});
        }
        auto state = makeState();
        QVERIFY(state->showSnapshot());
        state->initData();
        QTRY_VERIFY_WITH_TIMEOUT(state->connectionTrouble(), 10000);
        QCOMPARE(state->view(), HomePageState::LayeredView);
        QCOMPARE(state->homeRows()->count(), 5);
        QCOMPARE(firstTitles(*state).first(), QStringLiteral("T100"));
        QCOMPARE(state->menu()->count(), 9);
        QTest::qWait(100);
        QCOMPARE(readFile(path()), before);
        if (failure == "unreachable") {
            // A category has nothing kept: its failure shows the error
            // screen; back on 首页 the kept rows are there again at once.
            runTask(state->activateMenuEntryTask(1));
            QCOMPARE(state->view(), HomePageState::ErrorView);
            QCOMPARE(state->connectionTrouble(), false);
            state->activateMenuEntry(0);
            QCOMPARE(state->homeRows()->count(), 5);
            QTRY_VERIFY(!state->isLoading());
            QCOMPARE(state->view(), HomePageState::LayeredView);
            QCOMPARE(state->connectionTrouble(), true);
        }

        if (!server) {
            server = std::make_unique<FixtureServer>();
            Api::setBaseAddress(server->baseAddress());
        }
        HomePageState::setStartupTimeoutMs(20000);
        serveTitles(300);
        QSignalSpy refreshed(state.get(), &HomePageState::contentRefreshed);
        state->initData();
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, 10000);
        QCOMPARE(state->connectionTrouble(), false);
        QCOMPARE(firstTitles(*state).first(), QStringLiteral("T300"));
    }

    // In the real window: the first frame already holds the titles, and a
    // focused card keeps its title when the fresh rows move it.
    void focusedCardKeepsItsTitle()
    {
        saveHomeOf(100);
        // Fresh rows: two new titles in front, so T102 moves from the third
        // card to the fifth.
        std::string fresh = videoList(100, 12);
        fresh.replace(fresh.find("[{") + 1, 0, R"({"vod_id":90,"vod_name":"T90"},{"vod_id":91,"vod_name":"T91"},)");
        auto slow = FixtureServer::json(fresh);
        slow.delayMs = 400;
        server->setReply("videolist", slow);

        std::unique_ptr<QQmlApplicationEngine> engine;
        QQuickWindow *window = nullptr;
        QQuickItem *screens = nullptr;
        QVERIFY(test::openProgramWindow(engine, window, screens));
        auto *state = window->findChild<HomePageState *>(QStringLiteral("homePageState"));
        QVERIFY(state && state->isLoading());
        QCOMPARE(state->view(), HomePageState::LayeredView);
        QQuickItem *row = findItem(window->contentItem(), QStringLiteral("homeRow_最新电影"));
        QVERIFY(row);
        QTRY_VERIFY(QMetaObject::invokeMethod(row, "forceLayout") && row->property("count").toInt() == 12);
        QQuickItem *card = nullptr;
        QVERIFY(QMetaObject::invokeMethod(row, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card), Q_ARG(int, 2)));
        QVERIFY(card && card->property("vodId").toString() == QLatin1String("102"));
        QVERIFY(FocusNavigator::instance()->focusTile(card));
        QVERIFY(test::waitUntilFocusStill(window));

        QSignalSpy refreshed(state, &HomePageState::contentRefreshed);
        QVERIFY(refreshed.wait(10000));
        QTRY_COMPARE(window->activeFocusItem() ? window->activeFocusItem()->property("vodId").toString() : QString(),
                     QStringLiteral("102"));
        QTRY_VERIFY(test::waitUntilFocusStill(window));
        QCOMPARE(row->property("count").toInt(), 12);
        engine.reset();
    }
};

QTEST_MAIN(TestHomeSnapshot)
#include "tst_home_snapshot.moc"
