#include "pages/home_page/home_page_state.h"
#include "support/console_capture.h"
#include "support/fixture_server.h"
#include "support/run_task.h"

#include "common/api.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace orvanta;
using orvanta::test::ConsoleCapture;
using orvanta::test::fixture;
using orvanta::test::FixtureServer;
using orvanta::test::runTask;

namespace {

std::string videoList(int firstId, int count, const std::string &pagecount = "3")
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (i)
            list += ",";
        list += R"({"vod_id":)" + std::to_string(firstId + i) + R"(,"vod_name":"T)" + std::to_string(firstId + i) +
                R"(","vod_actor":"A,B"})";
    }
    std::string reply = R"({"code":1,"list":[)" + list + "]";
    if (!pagecount.empty())
        reply += R"(,"pagecount":)" + pagecount;
    return reply + "}";
}

QStringList menuNames(HomePageState &state)
{
    QStringList names;
    for (int i = 0; i < state.menu()->rowCount(); ++i)
        names << state.menu()->index(i).data(MenuModel::TypeNameRole).toString();
    return names;
}

// "key=value&..." of a request, without the time stamp.
QString queryOf(const FixtureServer::Request &r)
{
    QStringList parts;
    for (const auto &[k, v] : r.query)
        if (k != QLatin1String("t_rnd"))
            parts << k + QLatin1Char('=') + v;
    return parts.join(QLatin1Char('&'));
}

} // namespace

class TestHomePageState : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;

    std::unique_ptr<HomePageState> makeState()
    {
        auto state = std::make_unique<HomePageState>();
        state->setAutoStart(false);
        new QAbstractItemModelTester(state->menu(), QAbstractItemModelTester::FailureReportingMode::QtTest, state.get());
        new QAbstractItemModelTester(state->videos(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     state.get());
        new QAbstractItemModelTester(state->homeRows(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     state.get());
        new QAbstractItemModelTester(state->filterRows(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     state.get());
        return state;
    }

    void serveCatalogue()
    {
        server->setReply("config", FixtureServer::json(fixture("config.json")));
        server->setReply("list", FixtureServer::json(fixture("categories.json")));
        server->setReply("videolist", FixtureServer::json(videoList(100, 12)));
    }

private slots:
    void init()
    {
        server = std::make_unique<FixtureServer>();
        Api::setBaseAddress(server->baseAddress());
        HomePageState::setStartupTimeoutMs(20000);
    }
    void cleanup() { server.reset(); }

    void startupRequestsAndMenu()
    {
        serveCatalogue();
        ConsoleCapture console;
        auto state = makeState();
        QSignalSpy finished(state.get(), &HomePageState::startupFinished);
        runTask(state->initDataTask());

        QCOMPARE(menuNames(*state),
                 (QStringList{"首页", "电影", "连续剧", "综艺", "动漫", "搜索", "历史", "关于"}));
        QStringList icons;
        for (int i = 0; i < state->menu()->rowCount(); ++i)
            icons << state->menu()->index(i).data(MenuModel::IconRole).toString();
        QCOMPARE(icons, (QStringList{"house", "film", "tv", "ticket", "palette", "search", "history", "info"}));

        const auto requests = server->requests();
        QCOMPARE(requests.size(), size_t(2 + 2 + 4));
        QStringList first{requests[0].value("ac"), requests[1].value("ac")};
        first.sort();
        QCOMPARE(first, (QStringList{"config", "list"}));
        QStringList rest;
        for (size_t i = 2; i < requests.size(); ++i)
            rest << queryOf(requests[i]);
        QCOMPARE(rest, (QStringList{
                           "ac=videolist&at=json&pg=1&num=1&pagesize=1&level=9",
                           "ac=videolist&at=json&pg=1&num=12&pagesize=12",
                           "ac=videolist&at=json&pg=1&num=12&pagesize=12&t=1",
                           "ac=videolist&at=json&pg=1&num=12&pagesize=12&t=2",
                           "ac=videolist&at=json&pg=1&num=12&pagesize=12&t=3",
                           "ac=videolist&at=json&pg=1&num=12&pagesize=12&t=4",
                       }));
        QCOMPARE(state->homeRows()->headings(),
                 (QStringList{"正在热播", "最新电影", "最新连续剧", "最新综艺", "最新动漫"}));
        QCOMPARE(state->isLoading(), false);
        QCOMPARE(state->hasError(), false);
        QCOMPARE(state->view(), HomePageState::LayeredView);
        QCOMPARE(state->featured().value("name").toString(), QStringLiteral("T100"));
        QCOMPARE(state->siteInfo().value("name").toString(), QStringLiteral("演示站"));
        QCOMPARE(state->areaOptions(), (QStringList{"大陆", "香港"}));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(console.lines().first(), QStringLiteral("Home Page: Initializing data..."));
    }

    void emptyRowsAreLeftOutAndHeadingsReplaceInPlace()
    {
        serveCatalogue();
        server->setHandler([](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            if (r.value("ac") == "videolist" && r.value("t") == "2")
                return FixtureServer::json(R"({"list":[]})");
            return std::nullopt;
        });
        auto state = makeState();
        runTask(state->initDataTask());
        QCOMPARE(state->homeRows()->headings(), (QStringList{"正在热播", "最新电影", "最新综艺", "最新动漫"}));
    }

    void categoryPageWithFilters()
    {
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        server->clearRequests();

        state->activateMenuEntry(1); // 电影
        QTRY_COMPARE(state->isLoading(), false);
        state->chooseFilter("type", "6");
        QTRY_COMPARE(state->isLoading(), false);
        state->chooseFilter("year", "199");
        QTRY_COMPARE(state->isLoading(), false);
        state->chooseFilter("area", "香港");
        QTRY_COMPARE(state->isLoading(), false);
        state->chooseFilter("order", "");
        QTRY_COMPARE(state->isLoading(), false);
        state->chooseFilter("type", "");
        QTRY_COMPARE(state->isLoading(), false);

        QStringList sent;
        for (const auto &r : server->requests())
            sent << queryOf(r).remove("ac=videolist&at=json&");
        QCOMPARE(sent, (QStringList{
                           "pg=1&num=25&pagesize=25&t=1&by=time",
                           "pg=1&num=25&pagesize=25&t=6&by=time",
                           "pg=1&num=25&pagesize=25&t=6&year=1990-1999&by=time",
                           "pg=1&num=25&pagesize=25&t=6&year=1990-1999&area=香港&by=time",
                           "pg=1&num=25&pagesize=25&t=6&year=1990-1999&area=香港",
                           "pg=1&num=25&pagesize=25&t=1&year=1990-1999&area=香港",
                       }));
        QCOMPARE(state->videos()->count(), 12);
        QCOMPARE(state->pageCount(), 3);

        // Another section clears year, area and sub-category; the order stays.
        state->chooseFilter("order", "hits");
        QTRY_COMPARE(state->isLoading(), false);
        state->activateMenuEntry(2);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(queryOf(server->requests().back()).remove("ac=videolist&at=json&"),
                 QStringLiteral("pg=1&num=25&pagesize=25&t=2&by=hits"));
        QCOMPARE(state->selectedYear(), QString());
        QCOMPARE(state->selectedArea(), QString());
        QCOMPARE(state->selectedSubType(), std::nullopt);
    }

    void filterRows()
    {
        serveCatalogue();
        server->setReply("config", FixtureServer::json(R"({"data":{"area":"大陆,,香港"}})"));
        auto state = makeState();
        runTask(state->initDataTask());
        state->activateMenuEntry(1);
        QTRY_COMPARE(state->isLoading(), false);

        QStringList rows;
        for (const auto &row : state->filterRows()->rows()) {
            QStringList labels;
            for (const auto &choice : row.choices)
                labels << choice.label;
            rows << row.label + QLatin1Char(':') + labels.join(',') + QLatin1Char('@') + row.current;
        }
        const int year = QDate::currentDate().year();
        QCOMPARE(rows, (QStringList{
                           "类型:全部,动作片,喜剧片@",
                           QStringLiteral("年份:全部,今年,去年,2023,2022,90年代,80年代,70年代,更早@"),
                           "地区:全部,大陆,香港@",
                           "排序:全部,按时间,按热度@time",
                       }));
        QCOMPARE(state->filterRows()->rows()[1].choices[1].value, QString::number(year));

        // A section without sub-categories has no type row.
        state->activateMenuEntry(3);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->filterRows()->rows().first().key, QStringLiteral("year"));
    }

    void configShapes_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QString>("name");
        const QStringList defaults = defaultAreas();
        QTest::newRow("text") << QByteArray(R"({"data":{"area":"大陆,香港"}})") << QStringList{"大陆", "香港"} << "Orvanta";
        QTest::newRow("list") << QByteArray(R"({"data":{"area":["美国",5,null]}})") << QStringList{"美国", "5", ""}
                              << "Orvanta";
        QTest::newRow("empty text") << QByteArray(R"({"data":{"area":""}})") << defaults << "Orvanta";
        QTest::newRow("empty list") << QByteArray(R"({"data":{"area":[]}})") << defaults << "Orvanta";
        QTest::newRow("no area") << QByteArray(R"({"data":{"app_name":"站"}})") << defaults << "站";
        QTest::newRow("no data") << QByteArray(R"({"list":[]})") << defaults << "Orvanta";
        QTest::newRow("data not an object") << QByteArray(R"({"data":"x"})") << defaults << "Orvanta";
        QTest::newRow("not json") << QByteArray("closed") << defaults << "Orvanta";
    }
    void configShapes()
    {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, areas);
        QFETCH(QString, name);
        serveCatalogue();
        server->setReply("config", FixtureServer::json(config.toStdString()));
        auto state = makeState();
        runTask(state->initDataTask());
        QCOMPARE(state->areaOptions(), areas);
        QCOMPARE(state->siteInfo().value("name").toString(), name);
        QCOMPARE(state->yearOptionNames().size(), 8);
        QCOMPARE(state->hasError(), false);
    }

    void pageCount_data()
    {
        QTest::addColumn<QString>("pagecount");
        QTest::addColumn<int>("expected");
        QTest::newRow("7") << "7" << 7;
        QTest::newRow("text 7") << "\"7\"" << 7;
        QTest::newRow("absent") << "" << 1;
        QTest::newRow("zero") << "\"0\"" << 0;
        QTest::newRow("word") << "\"abc\"" << 1;
    }
    void pageCount()
    {
        QFETCH(QString, pagecount);
        QFETCH(int, expected);
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        server->setReply("videolist", FixtureServer::json(videoList(1, 25, pagecount.toStdString())));
        state->activateMenuEntry(1);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->pageCount(), expected);
        QCOMPARE(state->pageText(), QStringLiteral("第 1 / %1 页").arg(expected));
        QCOMPARE(state->hasPreviousPage(), false);
        QCOMPARE(state->hasNextPage(), expected > 1);
    }

    void paging()
    {
        serveCatalogue();
        server->setReply("videolist", FixtureServer::json(videoList(1, 25, "2")));
        auto state = makeState();
        runTask(state->initDataTask());
        state->activateMenuEntry(1);
        QTRY_COMPARE(state->isLoading(), false);
        server->clearRequests();
        state->previousPage(); // not available: nothing is sent
        state->nextPage();
        // The current page stays on screen under the corner spinner.
        QCOMPARE(state->videos()->count(), 25);
        QCOMPARE(state->showCornerSpinner(), true);
        QTRY_COMPARE(state->isLoading(), false);
        state->nextPage(); // past the last page: nothing is sent
        QCOMPARE(server->requests().size(), size_t(1));
        QCOMPARE(server->requests().front().value("pg"), QStringLiteral("2"));
        QCOMPARE(state->hasNextPage(), false);
        QCOMPARE(state->hasPreviousPage(), true);
        state->chooseFilter("year", "2023"); // any filter returns to page 1
        QCOMPARE(state->page(), 1);
    }

    void emptyCategoriesFailStartup_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("empty class") << QByteArray(R"({"class":[]})");
        QTest::newRow("no class") << QByteArray(R"({"list":[]})");
        QTest::newRow("closed") << QByteArray("closed");
    }
    void emptyCategoriesFailStartup()
    {
        QFETCH(QByteArray, list);
        serveCatalogue();
        server->setReply("list", FixtureServer::json(list.toStdString()));
        ConsoleCapture console;
        auto state = makeState();
        runTask(state->initDataTask());
        QCOMPARE(console.linesStartingWith("Home Page Init Error: "), QStringList{"Home Page Init Error: API Data Empty"});
        QCOMPARE(state->hasError(), true);
        QCOMPARE(state->isLoading(), false);
        QCOMPARE(state->view(), HomePageState::ErrorView);
        QCOMPARE(server->requests("videolist").size(), size_t(0));
    }

    void timeoutThenLateSuccess()
    {
        serveCatalogue();
        server->setReply("list", {200, fixture("categories.json"), "text/html", 800, {}});
        HomePageState::setStartupTimeoutMs(200);
        ConsoleCapture console;
        auto state = makeState();
        QSignalSpy finished(state.get(), &HomePageState::startupFinished);
        state->initData();
        QTRY_COMPARE(state->hasError(), true);
        QCOMPARE(state->isLoading(), false);
        QCOMPARE(console.linesStartingWith("Home Page: API Connection Timeout"),
                 QStringList{"Home Page: API Connection Timeout (20s)"});
        // Both replies arrive later: the error clears and the content loads.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(state->hasError(), false);
        QCOMPARE(state->isLoading(), false);
        QCOMPARE(state->homeRows()->count(), 5);
    }

    void retryReturnsToHome()
    {
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        state->activateMenuEntry(2);
        QTRY_COMPARE(state->isLoading(), false);
        server->setReply("list", {200, fixture("categories.json"), "text/html", 300, {}});
        state->initData();
        QCOMPARE(menuNames(*state), QStringList{"首页"});
        QCOMPARE(state->selectedIndex(), 0);
        QCOMPARE(state->view(), HomePageState::ConnectingView);
        QTRY_COMPARE(state->menu()->count(), 8);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->homeRows()->count(), 5);
    }

    void sidebarActivation()
    {
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        QSignalSpy search(state.get(), &HomePageState::searchRequested);
        QSignalSpy history(state.get(), &HomePageState::historyRequested);
        server->clearRequests();

        state->activateMenuEntry(5); // 搜索
        state->activateMenuEntry(6); // 历史
        state->activateMenuEntry(0); // already selected
        QCOMPARE(search.count(), 1);
        QCOMPARE(history.count(), 1);
        QCOMPARE(state->selectedIndex(), 0);
        state->activateMenuEntry(7); // 关于
        QCOMPARE(state->view(), HomePageState::AboutView);
        QTest::qWait(50);
        QCOMPARE(server->requestCount(), size_t(0));
    }

    void newestSelectionWins()
    {
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        server->setHandler([](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            if (r.value("t") == "1")
                return FixtureServer::Reply{200, videoList(1000, 3), "text/html", 600, {}};
            if (r.value("t") == "2")
                return FixtureServer::json(videoList(2000, 4));
            return std::nullopt;
        });
        state->activateMenuEntry(1);
        state->activateMenuEntry(2);
        QTRY_COMPARE(state->isLoading(), false);
        QTest::qWait(800); // the slow first reply has come back meanwhile
        QCOMPARE(state->videos()->count(), 4);
        QCOMPARE(state->videos()->index(0).data(VideoListModel::NameRole).toString(), QStringLiteral("T2000"));
        QCOMPARE(state->isLoading(), false);
    }

    void malformedListsKeepWhatWasShown()
    {
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        ConsoleCapture console;
        server->setReply("videolist", FixtureServer::json(R"({"list":{"a":1},"pagecount":9})"));
        state->activateMenuEntry(1);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->videos()->count(), 0);
        QCOMPARE(state->pageCount(), 1);
        QCOMPARE(state->featured().value("name").toString(), QStringLiteral("T100"));

        state->activateMenuEntry(0);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(console.linesStartingWith("Home Page Fetch Content Error: ").size(), 1);
        QCOMPARE(state->homeRows()->count(), 0);
    }

    void closedScreenIgnoresLateReplies()
    {
        serveCatalogue();
        server->setReply("config", {200, fixture("config.json"), "text/html", 300, {}});
        auto state = makeState();
        state->initData();
        QTest::qWait(50);
        state.reset();
        QTest::qWait(500); // the replies land on a screen that has gone
        QVERIFY(server->requests("videolist").empty());
    }

    void sidebarWorksDuringTheErrorScreen()
    {
        // The categories are in but the configuration is late: the time-out
        // shows the error screen with a full sidebar.
        serveCatalogue();
        server->setReply("config", {200, fixture("config.json"), "text/html", 700, {}});
        server->setReply("videolist", {200, videoList(1, 3), "text/html", 300, {}});
        HomePageState::setStartupTimeoutMs(200);
        auto state = makeState();
        state->initData();
        QTRY_COMPARE(state->hasError(), true);
        QCOMPARE(state->menu()->count(), 8);

        state->activateMenuEntry(7); // 关于 comes before the error screen
        QCOMPARE(state->view(), HomePageState::AboutView);
        state->activateMenuEntry(1);
        QCOMPARE(state->view(), HomePageState::ErrorView);
        QCOMPARE(state->isLoading(), true); // loading behind the error screen
        QTRY_COMPARE(state->hasError(), false); // the late configuration ends the error
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->view(), HomePageState::LayeredView);
    }

    void gridColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("tileWidth");
        QTest::newRow("1130 window") << 940.0 << 4 << 220.0;
        QTest::newRow("960") << 960.0 << 4 << 225.0;
        QTest::newRow("961") << 961.0 << 5 << 176.2;
        QTest::newRow("narrow") << 100.0 << 1 << 100.0;
        QTest::newRow("zero") << 0.0 << 1 << 0.0;
    }
    void gridColumns()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QFETCH(qreal, tileWidth);
        QCOMPARE(HomePageState::columnsFor(width), columns);
        QVERIFY(qAbs(HomePageState::tileWidthFor(width) - tileWidth) < 0.01);
    }

    void featuredDefaults()
    {
        serveCatalogue();
        server->setReply("videolist", FixtureServer::json(R"({"list":[{"vod_id":"9"}]})"));
        auto state = makeState();
        runTask(state->initDataTask());
        const QVariantMap f = state->featured();
        QCOMPARE(f.value("name").toString(), QStringLiteral("加载中..."));
        QCOMPARE(f.value("score").toString(), QStringLiteral("8.0"));
        QCOMPARE(f.value("facts").toString(), QStringLiteral(" |  | "));
        QCOMPARE(f.value("synopsis").toString(), QStringLiteral("正在获取内容详情..."));
        QCOMPARE(f.value("vodId").toString(), QStringLiteral("9"));
    }
};

QTEST_GUILESS_MAIN(TestHomePageState)
#include "tst_home_page_state.moc"
