/*
 * Tests the browse screen's state without a window, judging it by its models, signals, console
 * lines and the requests a local fixture server logged. In most tests serveCatalogue sets the
 * replies, makeState builds the state, initDataTask runs the start-up, and an action then begins a
 * load that is over when isLoading turns false. Replies must be set before the step that asks for
 * them, and the log is cleared where only later requests count. Races are staged with replies
 * delayed by some milliseconds. The server is new for each test; the API address, the start-up
 * time-out, the start gate and the navigator are shared by the whole program.
 */
#include "pages/home_page/home_page_state.h"
#include "support/console_capture.h"
#include "support/fixture_server.h"
#include "support/run_task.h"

#include "catalogue/api.h"
#include "catalogue/records.h"
#include "core/start_gate.h"
#include "navigation/navigator.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

#include <map>
#include <memory>
#include <mutex>

using namespace orvanta;
using orvanta::test::ConsoleCapture;
using orvanta::test::fixture;
using orvanta::test::FixtureServer;
using orvanta::test::runTask;

namespace {

// Numbers the titles upward from firstId and names each T plus its id, so a name on screen tells
// which reply it came from: videoList(2000, 4) gives T2000 to T2003. pagecount is pasted in as raw
// JSON, so a caller can send the number 7, the text "7" with its quotes, or, with an empty string,
// leave the member out.
std::string videoList(int firstId, int count, const std::string &pagecount = "3")
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (i)
            list += ",";
        list += R"({"vod_id":)" + std::to_string(firstId + i) + R"(,"vod_name":"T)" +
                std::to_string(firstId + i) + R"(","vod_actor":"A,B"})";
    }
    std::string reply = R"({"code":1,"list":[)" + list + "]";
    if (!pagecount.empty())
        reply += R"(,"pagecount":)" + pagecount;
    return reply + "}";
}

// Reads the names through the model's role, as a view does, so a wrong role or row count shows up
// here too.
QStringList menuNames(HomePageState &state)
{
    QStringList names;
    for (int i = 0; i < state.menu()->rowCount(); ++i)
        names << state.menu()->index(i).data(MenuModel::TypeNameRole).toString();
    return names;
}

// The labels of one filter row as the bar shows them, "全部" first; empty
// when the row is not shown.
QStringList rowLabels(HomePageState &state, const QString &key)
{
    for (const auto &row : state.filterRows()->rows()) {
        if (row.key != key)
            continue;
        QStringList labels;
        for (const auto &choice : row.choices)
            labels << choice.label;
        return labels;
    }
    return {};
}

// What the filter bar does when a choice is activated: its row's key and the
// choice's value go to the state.
bool activateChoice(HomePageState &state, const QString &key, const QString &label)
{
    // False means that the row or the label was not there, which a test can thus tell from a
    // choice that was made but sent nothing.
    for (const auto &row : state.filterRows()->rows()) {
        if (row.key != key)
            continue;
        for (const auto &choice : row.choices) {
            if (choice.label == label) {
                state.chooseFilter(row.key, choice.value);
                return true;
            }
        }
    }
    return false;
}

QStringList namesIn(const VideoListModel &model)
{
    QStringList names;
    for (int i = 0; i < model.rowCount(); ++i)
        names << model.index(i).data(VideoListModel::NameRole).toString();
    return names;
}

// A stock server: 电影 (1) answers nothing of its own, its 动作片 (6) and
// 喜剧片 (7) answer titles t·100 + page·10 + i. 动作片 is three pages long,
// 喜剧片 two and ends in a title without a time; their times interleave.
std::optional<FixtureServer::Reply> subCategoriesOnly(const FixtureServer::Request &r)
{
    // Other actions, such as the configuration and the categories, go on to the stock replies. So
    // do listings for any other category or for none, through the second nullopt below.
    if (r.value("ac") != "videolist")
        return std::nullopt;
    const QString t = r.value("t");
    // A valid reply with an empty list and no pages. It is this emptiness, not a failure, that
    // makes the state turn to the sub-categories.
    if (t == "1")
        return FixtureServer::json(R"({"code":1,"list":[],"pagecount":0,"total":0})");
    if (t != "6" && t != "7")
        return std::nullopt;
    const int page = r.value("pg").toInt();
    std::string list;
    for (int i = 0; i < 2; ++i) {
        // Page 1 of sub-category 6 gives T610 at 20:00 and T611 at 18:00, page 1 of 7 gives T710
        // at 19:00 and T711 at 17:00, so on one day the two alternate. The day is 5 minus the
        // page: page 1 falls on the 4th, page 2 on the 3rd, and later pages are older.
        const int id = t.toInt() * 100 + page * 10 + i;
        const int hour = t == "6" ? 20 - 2 * i : 19 - 2 * i;
        list += std::string(i ? "," : "") + R"({"vod_id":)" + std::to_string(id) + R"(,"vod_name":"T)" +
                std::to_string(id) + R"(","vod_time":"2024-05-0)" + std::to_string(5 - page) + " " +
                std::to_string(hour) + ":00:00\"}";
    }
    // The id ends in 9, 719 on page 1 and 729 on page 2, which keeps it apart from the timed
    // titles ending in 0 and 1. Without a time of its own it can only be placed by where it stands
    // in its page.
    if (t == "7")
        list += R"(,{"vod_id":)" + std::to_string(700 + page * 10 + 9) + R"(,"vod_name":"untimed"})";
    return FixtureServer::json(R"({"code":1,"list":[)" + list + R"(],"pagecount":)" + (t == "6" ? "3" : "2") +
                               "}");
}

// Names and texts as a stock server escapes them. (Kept out of the test
// class: moc reads raw strings as ordinary ones and loses its way in these.)
const char *kEscapedConfig = R"({"data":{"app_name":"影视 &amp; 剧场","app_site_url":"https://x.org/?a=1&amp;b=2"}})";
// The apostrophe comes as a decimal reference with a leading zero, the ampersand by its name, so
// both ways of writing an escape are read in category names.
const char *kEscapedCategories = R"({"class":[
    {"type_id":1,"type_name":"电影 &amp; 剧","type_pid":0},
    {"type_id":6,"type_name":"动作&#039;片","type_pid":1}]})";
// The fields differ in their escapes: named ones in name and remarks, a decimal one among the
// actors, a hexadecimal one that stands for 香 in the area, and tags with hard spaces in the
// description. The actors end in a comma with nothing behind it, and the picture is a path without
// a host.
const char *kEscapedTitle = R"({"pagecount":1,"list":[{"vod_id":5,
    "vod_name":"A+B 计划 &amp; 朋友们","vod_remarks":"&lt;HD&gt;","vod_actor":"Sam O&#039;Neil,&quot;X&quot;",
    "vod_year":"2024","vod_area":"中国&#x9999;港","vod_content":"<p>&nbsp;&nbsp;一&amp;二</p>",
    "vod_pic":"upload/vod/a.jpg"}]})";

// "key=value&..." of a request, without the time stamp.
QString queryOf(const FixtureServer::Request &r)
{
    // The parts keep the order in which the server holds them, so a test that compares the whole
    // text also pins down the order of the parameters, with the category and its filters after the
    // page size.
    QStringList parts;
    for (const auto &[k, v] : r.query)
        if (k != QLatin1String("t_rnd"))
            parts << k + QLatin1Char('=') + v;
    return parts.join(QLatin1Char('&'));
}

} // namespace

// The state a test makes is a local of that test and is gone before cleanup takes the server away,
// so a state always has its server while it lives. Between cleanup and the next init the server
// pointer is null.
class TestHomePageState : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;

    std::unique_ptr<HomePageState> makeState()
    {
        // Made in C++, the state starts nothing until the test starts it.
        auto state = std::make_unique<HomePageState>();
        // Each of the four models gets a tester, owned by the state and so alive as long as it is.
        // In this way every test that uses makeState also checks the signals of the models: a row
        // inserted or reset without the proper announcement fails the test that caused it.
        new QAbstractItemModelTester(state->menu(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     state.get());
        new QAbstractItemModelTester(state->videos(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     state.get());
        new QAbstractItemModelTester(state->homeRows(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, state.get());
        new QAbstractItemModelTester(state->filterRows(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, state.get());
        return state;
    }

    // The menu each time the loading state ends, to tell when the spinner
    // went away and what was on screen then.
    QList<std::shared_ptr<QStringList>> loadingRecords;
    const QStringList &recordLoadingEnds(HomePageState &state)
    {
        // The list is shared by the test object and the lambda, so the reference returned stays
        // valid when loadingRecords grows, until cleanup lets go of it. Only changes to not
        // loading are noted, each as the menu's names joined by commas. It has to be called before
        // the load it is meant to record.
        auto ends = std::make_shared<QStringList>();
        loadingRecords << ends;
        connect(&state, &HomePageState::loadingChanged, this, [&state, ends] {
            if (!state.isLoading())
                *ends << menuNames(state).join(',');
        });
        return *ends;
    }

    // The category requests sent, as "t=.. pg=.. num=.." plus the filters
    // sent, sorted: sub-categories are asked all at once.
    QStringList sentCategoryRequests() const
    {
        // Requests without a category, the two general ones of the home section, are left out. A
        // filter appears in a line only if it was sent, so a line without "by" shows that no order
        // was asked for.
        QStringList sent;
        for (const auto &r : server->requests("videolist")) {
            if (!r.has("t"))
                continue;
            QString line = "t=" + r.value("t") + " pg=" + r.value("pg") + " num=" + r.value("num");
            for (const QString key : {"year", "area", "by"})
                if (r.has(key))
                    line += " " + key + "=" + r.value(key);
            sent << line;
        }
        sent.sort();
        return sent;
    }

    // Listings are answered with twelve titles from T100 on and, by videoList's default, three
    // pages. The tests rely on both: the featured title is T100 and a section can turn to page 2.
    void serveCatalogue() { test::serveSite(*server, test::Site::fromFixtures(videoList(100, 12))); }

private slots:
    void init()
    {
        // The address belongs to the server just made and changes with it. The time-out is a
        // static setting that two of the tests cut to 200 ms, so it is put back here for whichever
        // test runs next.
        server = std::make_unique<FixtureServer>();
        Api::setBaseAddress(server->baseAddress());
        HomePageState::setStartupTimeoutMs(20000);
    }
    void cleanup()
    {
        server.reset();
        loadingRecords.clear();
    }

    // Pins down the whole start-up of a healthy site: what is asked and in which order, and what
    // the screen holds afterwards.
    void startupRequestsAndMenu()
    {
        serveCatalogue();
        ConsoleCapture console;
        auto state = makeState();
        QSignalSpy finished(state.get(), &HomePageState::startupFinished);
        runTask(state->initDataTask());

        QCOMPARE(menuNames(*state),
                 (QStringList{"首页", "电影", "连续剧", "综艺", "动漫", "搜索", "历史", "设置", "关于"}));

        const auto requests = server->requests();
        // Two requests for configuration and categories, two general ones for the home section and
        // one for each of the four top categories.
        QCOMPARE(requests.size(), size_t(2 + 2 + 4));
        // Configuration and categories are asked together and may arrive either way round, so
        // these two are sorted before the comparison. The six that follow have to come in the
        // order listed.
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
        QCOMPARE(finished.count(), 1);
        QCOMPARE(console.lines().first(), QStringLiteral("Home Page: Initializing data..."));
        // The filter bar belongs to the categories; the home section has none.
        QVERIFY(state->filterRows()->rows().isEmpty());
        state->activateMenuEntry(1);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(rowLabels(*state, "area"), (QStringList{"全部", "大陆", "香港"}));
    }

    // The start-up's requests and the home section's after them leave from
    // the feed's own thread: while this thread is busy (drawing the first
    // frame), the whole chain still goes out, each as soon as the reply
    // before it is in.
    void homeRequestsLeaveWhileThisThreadIsBusy()
    {
        serveCatalogue();
        auto state = makeState();
        // The featured block is in place when the rows show under it, though
        // the rows had come before this thread could take either.
        bool featuredWithRows = false;
        // The reset is the moment the rows appear, so hasFeatured is read inside the handler. A
        // check after the load would pass even if the rows had stood there for a while without the
        // block above them.
        connect(state->homeRows(), &QAbstractItemModel::modelReset, this,
                [&] { featuredWithRows = state->hasFeatured(); });
        // Held in a variable and not run to its end. The loop below sleeps without turning this
        // thread's event loop, so a request that needed this thread in order to leave would never
        // go out and the count would stop short of 8. Ten seconds bound the wait in that case.
        QCoro::Task<> startUp = state->initDataTask();
        QElapsedTimer busy;
        busy.start();
        while (server->requests().size() < 8 && busy.elapsed() < 10000)
            QThread::msleep(5);
        QCOMPARE(server->requests().size(), size_t(8));
        // Still busy while the feed's thread reads the last reply.
        QThread::msleep(300);
        // The event loop turns again only from here on, so this is where the state takes over what
        // the feed's thread has gathered.
        QTRY_VERIFY(featuredWithRows);
        QTRY_COMPARE(state->homeRows()->headings(),
                     (QStringList{"正在热播", "最新电影", "最新连续剧", "最新综艺", "最新动漫"}));
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->featured().value("name").toString(), QStringLiteral("T100"));
        QCOMPARE(server->requests().size(), size_t(8));
    }

    // Until start-up has shown the window, a browse screen QML has built
    // asks nothing of the catalogue: a program that then ends sent nothing.
    void firstLoadWaitsForTheStartGate()
    {
        serveCatalogue();
        auto state = makeState();
        // The gate is shut before componentComplete, the call QML makes once an object is fully
        // built and which begins the first load here. The 200 ms after it give a request that
        // slipped past the gate time to reach the server.
        StartGate::close();
        state->componentComplete();
        QTest::qWait(200);
        // The count is noted, the gate opened, and only then is the count compared. A failing
        // QCOMPARE returns at once, and with the old order it would leave the gate shut for the
        // tests that follow.
        const size_t before = server->requests().size();
        StartGate::open();
        QCOMPARE(before, size_t(0));
        QTRY_VERIFY(!server->requests("config").empty() && !server->requests("list").empty());
        QTRY_VERIFY(!state->isLoading());
    }

    // The first rule that matches a category's name picks its icon.
    void menuIcons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        // The mixed names hold the marks of several rules at once, so changing the order in which
        // the rules are tried would change the icon: 动画剧 would turn from the palette to the tv if
        // 剧 were tried before 动.
        QTest::newRow("综 before 动 and 剧") << "综艺动画剧"
                                             << "ticket";
        QTest::newRow("动 before 剧") << "动画剧"
                                      << "palette";
        QTest::newRow("剧") << "连续剧"
                            << "tv";
        QTest::newRow("anything else") << "纪录片"
                                       << "film";
        QTest::newRow("no name") << ""
                                 << "film";
    }
    void menuIcons()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        json::object category;
        category["type_id"] = 5;
        category["type_name"] = toStd(name);
        category["vod_extra"] = "kept";
        // The 7 and the "x" are not objects and make no entry. The five fixed entries and the one
        // category remain, with the category at index 1, right after 首页.
        const QList<json::object> entries = MenuModel::entriesFor(json::array{category, 7, "x"});
        QCOMPARE(entries.size(), 6); // 首页, the category, 搜索, 历史, 设置, 关于
        QCOMPARE(textOf(entries[1], "icon"), icon);
        // Members the menu has no use for are carried along unchanged.
        QCOMPARE(textOf(entries[1], "vod_extra"), QStringLiteral("kept"));
    }

    void emptyRowsAreLeftOutAndHeadingsReplaceInPlace()
    {
        serveCatalogue();
        // Categories 1 and 3 have the same name and therefore the same heading, while category 2
        // has a name of its own but will answer without titles.
        server->setReply("list", FixtureServer::json(R"({"class":[
            {"type_id":1,"type_name":"电影"},{"type_id":2,"type_name":"剧集"},{"type_id":3,"type_name":"电影"}]})"));
        server->setHandler([](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            if (r.value("ac") != "videolist" || r.value("t").isEmpty())
                return std::nullopt;
            if (r.value("t") == "2")
                return FixtureServer::json(R"({"list":[]})");
            // The titles are numbered from a hundred times the category, so T300 can only have
            // come from category 3 and T100 from category 1 or from the general listing.
            return FixtureServer::json(videoList(r.value("t").toInt() * 100, 2));
        });
        auto state = makeState();
        runTask(state->initDataTask());
        // Three categories leave one row: 剧集 is dropped for having no titles, and the two named 电影
        // share a heading.
        QCOMPARE(state->homeRows()->headings(), (QStringList{"正在热播", "最新电影"}));
        // The second "电影" row's titles stand in the first one's place.
        auto *row = state->homeRows()->index(1).data(HomeRowsModel::VideosRole).value<VideoListModel *>();
        QVERIFY(row);
        QCOMPARE(row->index(0).data(VideoListModel::NameRole).toString(), QStringLiteral("T300"));
    }

    // Follows one section through a chain of filter choices. Each choice builds on those before
    // it, so the steps cannot be reordered without changing the requests expected below.
    void categoryPageWithFilters()
    {
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        // The start-up's eight requests are dropped, so the list below begins with the section's
        // own.
        server->clearRequests();

        state->activateMenuEntry(1); // 电影
        QTRY_COMPARE(state->isLoading(), false);
        // The test waits for each load to end before the next choice, so the requests are logged
        // one at a time and in the order of the choices.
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
        // A section's page asks for 25 titles where a home row asks for 12. The year 199 goes out
        // as the span 1990-1999, an empty order sends no "by" at all, and an empty type falls back
        // from t=6 to the section's t=1 while year and area stay as chosen.
        QCOMPARE(sent, (QStringList{
                           "pg=1&num=25&pagesize=25&t=1&by=time",
                           "pg=1&num=25&pagesize=25&t=6&by=time",
                           "pg=1&num=25&pagesize=25&t=6&year=1990-1999&by=time",
                           "pg=1&num=25&pagesize=25&t=6&year=1990-1999&area=香港&by=time",
                           "pg=1&num=25&pagesize=25&t=6&year=1990-1999&area=香港",
                           "pg=1&num=25&pagesize=25&t=1&year=1990-1999&area=香港",
                       }));
        // The server answers twelve titles however many are asked for, so 12 and not 25 is the
        // count here.
        QCOMPARE(state->videos()->count(), 12);
        QCOMPARE(state->pageCount(), 3);

        // Another section clears year, area and sub-category; the order stays.
        state->chooseFilter("order", "hits");
        QTRY_COMPARE(state->isLoading(), false);
        state->activateMenuEntry(2);
        QTRY_COMPARE(state->isLoading(), false);
        // Of the choices made so far only the order, hits, is still in the request; the year and
        // the area are gone and t is the new section's id.
        QCOMPARE(queryOf(server->requests().back()).remove("ac=videolist&at=json&"),
                 QStringLiteral("pg=1&num=25&pagesize=25&t=2&by=hits"));
        QCOMPARE(state->selectedYear(), QString());
        QCOMPARE(state->selectedArea(), QString());
        QCOMPARE(state->selectedSubType(), std::nullopt);
    }

    void filterRows()
    {
        serveCatalogue();
        // Only the configuration is replaced; the sub-categories of the type row come from the
        // stock category list.
        server->setReply("config", FixtureServer::json(R"({"data":{"area":"大陆,,香港"}})"));
        auto state = makeState();
        runTask(state->initDataTask());
        state->activateMenuEntry(1);
        QTRY_COMPARE(state->isLoading(), false);

        QStringList keys;
        for (const auto &row : state->filterRows()->rows())
            keys << row.key;
        QCOMPARE(keys, (QStringList{"type", "year", "area", "order"}));
        // A record naming itself as its parent is not its own sub-category.
        QCOMPARE(rowLabels(*state, "type"), (QStringList{"全部", "动作片", "喜剧片"}));
        // The empty piece between two commas offers no choice.
        QCOMPARE(rowLabels(*state, "area"), (QStringList{"全部", "大陆", "香港"}));
        // The order row starts on time and not on 全部, which is why a section's first request
        // already carries by=time.
        QCOMPARE(state->filterRows()->rows().last().current, QStringLiteral("time"));

        // A section without sub-categories has no type row.
        state->activateMenuEntry(3);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->filterRows()->rows().first().key, QStringLiteral("year"));
    }

    // Every choice of the bar sends what it stands for.
    void choiceSendsItsValue_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sent"); // empty: the key is not sent
        // Read from the clock when the rows are built, so the expected values for 今年 and 去年 move
        // along with the calendar.
        const int year = QDate::currentDate().year();
        QTest::newRow("今年") << "year"
                              << "今年"
                              << "year" << QString::number(year);
        QTest::newRow("去年") << "year"
                              << "去年"
                              << "year" << QString::number(year - 1);
        QTest::newRow("2022") << "year"
                              << "2022"
                              << "year"
                              << "2022";
        QTest::newRow("90年代") << "year"
                                << "90年代"
                                << "year"
                                << "1990-1999";
        QTest::newRow("70年代") << "year"
                                << "70年代"
                                << "year"
                                << "1970-1979";
        QTest::newRow("更早") << "year"
                              << "更早"
                              << "year"
                              << "1900-2000";
        QTest::newRow("year 全部") << "year"
                                   << "全部"
                                   << "year"
                                   << "";
        QTest::newRow("area") << "area"
                              << "香港"
                              << "area"
                              << "香港";
        QTest::newRow("按热度") << "order"
                                << "按热度"
                                << "by"
                                << "hits";
        QTest::newRow("order 全部 sends no order") << "order"
                                                   << "全部"
                                                   << "by"
                                                   << "";
        QTest::newRow("sub-category") << "type"
                                      << "喜剧片"
                                      << "t"
                                      << "7";
        QTest::newRow("type 全部 returns to the section") << "type"
                                                          << "全部"
                                                          << "t"
                                                          << "1";
    }
    void choiceSendsItsValue()
    {
        QFETCH(QString, row);
        QFETCH(QString, label);
        QFETCH(QString, key);
        QFETCH(QString, sent);
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        runTask(state->activateMenuEntryTask(1));
        // The grid is taken to page 2 first. On page 1 the return to the first page, checked
        // below, could not be told from no change at all.
        state->nextPage();
        QTRY_COMPARE(state->isLoading(), false);
        server->clearRequests();

        QVERIFY(activateChoice(*state, row, label));
        // Checked while the load is still out: the page number goes back with the choice itself
        // and not with the reply.
        QCOMPARE(state->page(), 1); // any choice starts again from page 1
        QTRY_COMPARE(state->isLoading(), false);
        // A choice that already holds, such as 全部 for the year here, is sent again all the same,
        // so each row of the table gives exactly one request.
        QCOMPARE(server->requests().size(), size_t(1));
        const auto request = server->requests().front();
        QCOMPARE(request.value("pg"), QStringLiteral("1"));
        // An empty expectation means that the parameter is missing altogether, not that it is sent
        // blank. The value of a missing one reads as empty text, so the next comparison holds in
        // both cases.
        QCOMPARE(request.has(key), !sent.isEmpty());
        QCOMPARE(request.value(key), sent);
    }

    // The About page and the area row after a configuration load; the year
    // row is there whatever the configuration held.
    void configShapes_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QStringList>("siteInfo");
        QTest::addColumn<QString>("consoleLine");
        // What the screen falls back on: the built-in areas, and for the About page a name, a
        // version and an empty site. A row that expects these shows that the configuration was
        // unusable in that respect and did no further harm.
        const QStringList defaults = FilterOptions::defaultAreas();
        const QStringList stock{"Orvanta", "1.0.0", ""};
        QTest::newRow("text") << QByteArray(R"({"data":{"area":"大陆,香港"}})") << QStringList{"大陆", "香港"}
                              << stock << "";
        // Areas may come as an array as well as in one text with commas. The number 5 turns into
        // the text "5", and null offers no choice.
        QTest::newRow("list") << QByteArray(R"({"data":{"area":["美国",5,null]}})")
                              << QStringList{"美国", "5"} << stock << "";
        QTest::newRow("empty text") << QByteArray(R"({"data":{"area":""}})") << defaults << stock << "";
        QTest::newRow("empty list") << QByteArray(R"({"data":{"area":[]}})") << defaults << stock << "";
        QTest::newRow("site given")
            << QByteArray(R"({"data":{"app_name":"站","app_version":"3.1","app_site_url":"s"}})") << defaults
            << QStringList{"站", "3.1", "s"} << "";
        QTest::newRow("escaped name and site")
            << QByteArray(kEscapedConfig)
            << defaults << QStringList{"影视 & 剧场", "1.0.0", "https://x.org/?a=1&b=2"} << "";
        QTest::newRow("version a number") << QByteArray(R"({"data":{"app_version":2}})") << defaults
                                          << QStringList{"Orvanta", "2", ""} << "";
        // Null and empty differ: a null name gives the built-in one, while a version sent as empty
        // text stays empty and does not become 1.0.0.
        QTest::newRow("null and empty members")
            << QByteArray(R"({"data":{"app_name":null,"app_version":"","app_site_url":null}})") << defaults
            << QStringList{"Orvanta", "", ""} << "";
        QTest::newRow("no data") << QByteArray(R"({"list":[]})") << defaults << stock << "";
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << defaults << stock << "";
        // The one shape that writes a console line. Missing data, null data and a reply that is no
        // JSON at all fall back to the defaults without that line, and in none of these cases does
        // the start-up fail.
        QTest::newRow("data not an object") << QByteArray(R"({"data":"x"})") << defaults << stock
                                            << "Load Config Error: \"data\" is not an object";
        QTest::newRow("not json") << QByteArray("closed") << defaults << stock << "";
    }
    void configShapes()
    {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, areas);
        QFETCH(QStringList, siteInfo);
        QFETCH(QString, consoleLine);
        serveCatalogue();
        server->setReply("config", FixtureServer::json(config.toStdString()));
        ConsoleCapture console;
        auto state = makeState();
        // The configuration is read during the start-up, but the filter bar is only filled in a
        // section, so the test has to enter one before it can look at the area row.
        runTask(state->initDataTask());
        state->activateMenuEntry(1);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(rowLabels(*state, "area"), QStringList{"全部"} + areas);
        const QVariantMap info = state->siteInfo();
        QCOMPARE((QStringList{info.value("name").toString(), info.value("version").toString(),
                              info.value("site").toString()}),
                 siteInfo);
        // One for 全部 and eight for the years and spans. The configuration has no say in this row,
        // so the number is the same for every shape.
        QCOMPARE(rowLabels(*state, "year").size(), 1 + 8);
        QCOMPARE(console.linesStartingWith("Load Config Error"),
                 consoleLine.isEmpty() ? QStringList{} : QStringList{consoleLine});
        QCOMPARE(state->hasError(), false);
    }

    void pageCount_data()
    {
        QTest::addColumn<QString>("pagecount");
        QTest::addColumn<int>("expected");
        QTest::newRow("7") << "7" << 7;
        QTest::newRow("text 7") << "\"7\"" << 7;
        QTest::newRow("absent") << "" << 1;
        // A count sent as zero is kept and not raised to 1, so the pager reads 第 1 / 0 页. A
        // missing count, or a word in its place, gives 1 instead.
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
        // Replaced after the start-up, so that the count under test reaches the section's request
        // and the home section has loaded from the stock reply.
        server->setReply("videolist", FixtureServer::json(videoList(1, 25, pagecount.toStdString())));
        state->activateMenuEntry(1);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->pageCount(), expected);
        QCOMPARE(state->pageText(), QStringLiteral("第 1 / %1 页").arg(expected));
        QCOMPARE(state->hasPreviousPage(), false);
        // On page 1 a next page needs a count of at least 2; both 0 and 1 leave the button off.
        QCOMPARE(state->hasNextPage(), expected > 1);
    }

    void paging()
    {
        serveCatalogue();
        // A count of 2 keeps the way short: one step forward reaches the end, and another one has
        // to be refused.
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
        // Three calls, one request: the step before page 1 and the step past page 2 are both
        // turned down before anything is sent.
        QCOMPARE(server->requests().size(), size_t(1));
        QCOMPARE(server->requests().front().value("pg"), QStringLiteral("2"));
        QCOMPARE(state->hasNextPage(), false);
        QCOMPARE(state->hasPreviousPage(), true);
        state->chooseFilter("year", "2023"); // any filter returns to page 1
        QCOMPARE(state->page(), 1);
        // Not left in flight: a request still waiting when the program ends
        // keeps its coroutines, which the leak check reports.
        QTRY_COMPARE(state->isLoading(), false);
    }

    void emptyCategoriesFailStartup_data()
    {
        QTest::addColumn<QByteArray>("list");
        // An empty list, a missing list and a reply that is no JSON all come to the same end,
        // since without categories there is no menu to build.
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
        // The task ends normally even though the start-up fails. The failure is to be read from
        // the state and the console, not from an exception in the caller.
        runTask(state->initDataTask());
        QCOMPARE(console.linesStartingWith("Home Page Init Error: "),
                 QStringList{"Home Page Init Error: API Data Empty"});
        QCOMPARE(state->hasError(), true);
        QCOMPARE(state->isLoading(), false);
        QCOMPARE(state->view(), HomePageState::ErrorView);
        // Nor does the feed's thread ask for the home section afterwards.
        QTest::qWait(300);
        QCOMPARE(server->requests("videolist").size(), size_t(0));
    }

    void timeoutThenLateSuccess()
    {
        serveCatalogue();
        // The categories take 800 ms and the time-out is 200, so the error screen is certain to
        // come first and the reply to find it there.
        server->setReply("list", {200, fixture("categories.json"), "text/html", 800, {}});
        HomePageState::setStartupTimeoutMs(200);
        ConsoleCapture console;
        auto state = makeState();
        QSignalSpy finished(state.get(), &HomePageState::startupFinished);
        // initData returns while the start-up is still out, which lets the test look at the screen
        // between the time-out and the late replies.
        state->initData();
        QTRY_COMPARE(state->hasError(), true);
        QCOMPARE(state->isLoading(), false);
        // The text of this line is fixed: it reads 20s here as well, where the time-out is 200 ms.
        QCOMPARE(console.linesStartingWith("Home Page: API Connection Timeout"),
                 QStringList{"Home Page: API Connection Timeout (20s)"});
        // Both replies arrive later: the error clears and the content loads.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(state->hasError(), false);
        QCOMPARE(state->isLoading(), false);
        // The hot row and one for each of the four categories: the late start-up goes on to load
        // the home section in full.
        QCOMPARE(state->homeRows()->count(), 5);
    }

    // A retry while the first start-up's replies are still out: the first
    // start-up must not touch the screen when its replies land, whichever
    // comes back first.
    void retryWhileTheFirstStartupIsOut()
    {
        serveCatalogue();
        const std::string oldCatalogue = R"({"class":[{"type_id":9,"type_name":"旧分类","type_pid":0}]})";
        // The server keeps its handler until cleanup, after the locals of this function have gone.
        // The counters are therefore shared pointers copied into the lambda, and the mutex guards
        // them against requests handled at the same time.
        auto seen = std::make_shared<std::map<QString, int>>();
        auto mutex = std::make_shared<std::mutex>();
        server->setHandler([=](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            const QString action = r.value("ac");
            if (action != "list" && action != "config")
                return std::nullopt;
            int n;
            {
                std::lock_guard lock(*mutex);
                // Counted for each action apart: 1 is the first start-up's request and 2 the
                // retry's, for the categories as well as for the configuration.
                n = ++(*seen)[action];
            }
            // The first start-up's replies come back while the retry still waits.
            if (n == 1)
                return FixtureServer::Reply{
                    200, action == "list" ? oldCatalogue : fixture("config.json"), "text/html", 150, {}};
            // 500 ms against the 150 of the first start-up. The old catalogue has the single
            // category 旧分类, so if the first start-up still had a hand in the screen, that name
            // would turn up in the menu.
            return FixtureServer::Reply{200,
                                        action == "list" ? fixture("categories.json")
                                                         : fixture("config.json"),
                                        "text/html",
                                        500,
                                        {}};
        });
        ConsoleCapture console;
        auto state = makeState();
        QSignalSpy finished(state.get(), &HomePageState::startupFinished);
        const QStringList &loadingEnds = recordLoadingEnds(*state);

        QCoro::Task<> first = state->initDataTask();
        // The retry waits until both requests of the first start-up have reached the server. Begun
        // sooner, one of its own could be counted as the first and be given the old catalogue.
        QTRY_COMPARE(server->requests("list").size(), size_t(1));
        QTRY_COMPARE(server->requests("config").size(), size_t(1));
        QCoro::Task<> retry = state->initDataTask();
        // Both tasks are run to their end before anything is checked, so the replies of the first
        // start-up have had every chance to show an effect.
        runTask(std::move(first));
        runTask(std::move(retry));

        const QString menu = "首页,电影,连续剧,综艺,动漫,搜索,历史,设置,关于";
        QCOMPARE(menuNames(*state).join(','), menu);
        QCOMPARE(finished.count(), 1);            // one update check
        QCOMPARE(loadingEnds, QStringList{menu}); // the spinner goes once, at the end
        QCOMPARE(state->isLoading(), false);
        QCOMPARE(state->hasError(), false);
        QCOMPARE(state->homeRows()->headings(),
                 (QStringList{"正在热播", "最新电影", "最新连续剧", "最新综艺", "最新动漫"}));
        QStringList rows;
        for (const auto &r : server->requests("videolist"))
            rows << r.value("t");
        // The home section is asked for once, by the retry: two general requests without a
        // category, then one for each category. A first start-up that went on would add its own,
        // among them one for category 9.
        QCOMPARE(rows, (QStringList{"", "", "1", "2", "3", "4"}));
        QCOMPARE(console.linesStartingWith("Home Page Init Error"), QStringList{});
    }

    // A section's titles that come back after a retry began belong to a
    // screen that is no longer there.
    void retryDropsASectionLoadStillOut()
    {
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        server->setHandler([](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            // The 25 marks the request of the grid; the home row of the same category asks for 12
            // and gets the stock reply. The titles come after 150 ms and the retry's categories
            // after 500, so the section's reply lands in the middle of the retry.
            if (r.value("t") == "1" && r.value("num") == "25")
                return FixtureServer::Reply{200, videoList(1000, 3), "text/html", 150, {}};
            if (r.value("ac") == "list")
                return FixtureServer::Reply{200, fixture("categories.json"), "text/html", 500, {}};
            return std::nullopt;
        });
        const QStringList &loadingEnds = recordLoadingEnds(*state);
        // The section's load is begun first and the retry right behind it, with no event loop
        // between them, so the load is surely still out when the retry starts.
        QCoro::Task<> section = state->activateMenuEntryTask(1);
        QCoro::Task<> retry = state->initDataTask();
        runTask(std::move(section));
        runTask(std::move(retry));

        // One entry only: the outdated load must not end the loading state, which by now belongs
        // to the retry. If it did, an earlier entry would show the spinner going away over an
        // unfinished menu.
        QCOMPARE(loadingEnds, QStringList{"首页,电影,连续剧,综艺,动漫,搜索,历史,设置,关于"});
        QCOMPARE(state->selectedIndex(), 0);
        // The three titles from T1000 on were dropped and not stored for later.
        QCOMPARE(state->videos()->count(), 0);
        QCOMPARE(state->homeRows()->count(), 5);
        QCOMPARE(state->featured().value("name").toString(), QStringLiteral("T100"));
    }

    // A retry begun from within a section starts over from the home section, first with a bare
    // menu and then with the full one.
    void retryReturnsToHome()
    {
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        state->activateMenuEntry(2);
        QTRY_COMPARE(state->isLoading(), false);
        // The delay of 300 ms holds the retry open, so the checks right after initData see the
        // screen before the categories are back.
        server->setReply("list", {200, fixture("categories.json"), "text/html", 300, {}});
        state->initData();
        // The old menu is gone as soon as the retry begins; 首页 alone is left until new categories
        // arrive. The selection has to go back to 0 with it, since index 2 no longer exists.
        QCOMPARE(menuNames(*state), QStringList{"首页"});
        QCOMPARE(state->selectedIndex(), 0);
        QCOMPARE(state->view(), HomePageState::ConnectingView);
        QTRY_COMPARE(state->menu()->count(), 9);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->homeRows()->count(), 5);
    }

    // Some entries of the sidebar open a screen of their own and others change the view of this
    // one. The indices follow the stock menu: 首页, four categories, then 搜索, 历史, 设置 and 关于 at 5 to
    // 8.
    void sidebarActivation()
    {
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        // The navigator over a bare screen, its requests counted.
        QQuickItem base;
        Navigator::instance()->attach(&base, nullptr, nullptr);
        QStringList opened;
        // The requests are noted but no screen is ever made, so the navigator opens nothing and
        // does not become busy. That is why the second entry can ask for its screen right after
        // the first; a slide under way would have held it off.
        const auto stand = connect(Navigator::instance(), &Navigator::pushRequested, this,
                                   [&opened](const QUrl &screen, const QVariantMap &, QQuickItem *) {
                                       opened << screen.fileName();
                                   });
        ConsoleCapture console;

        state->activateMenuEntry(5); // 搜索
        state->activateMenuEntry(6); // 历史
        state->activateMenuEntry(0); // already selected
        // Undone before the checks, because a failing QCOMPARE leaves the function at once. The
        // lambda refers to the local list and the navigator to the local item, and neither may be
        // used once this function has ended.
        disconnect(stand);
        Navigator::instance()->attach(nullptr, nullptr, nullptr);
        QCOMPARE(opened, QStringList({QStringLiteral("SearchPage.qml"), QStringLiteral("HistoryPage.qml")}));
        // Opening 搜索 or 历史 leaves the selection where it was, on the home section.
        QCOMPARE(state->selectedIndex(), 0);
        state->activateMenuEntry(8); // 关于
        QCOMPARE(state->view(), HomePageState::AboutView);
        // A request would have been logged as it was made.
        QCOMPARE(console.linesStartingWith("Requesting API"), QStringList{});
    }

    void newestSelectionWins()
    {
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        server->setHandler([](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            // The first section's reply takes 300 ms and the second's comes without delay, so they
            // arrive in the reverse order. They also differ in size and numbers, 3 titles from
            // T1000 against 4 from T2000, which shows whose titles are in the grid.
            if (r.value("t") == "1")
                return FixtureServer::Reply{200, videoList(1000, 3), "text/html", 300, {}};
            if (r.value("t") == "2")
                return FixtureServer::json(videoList(2000, 4));
            return std::nullopt;
        });
        // Both loads are begun before either is waited for, so the second selection is made while
        // the first is still out.
        QCoro::Task<> slow = state->activateMenuEntryTask(1);
        QCoro::Task<> fast = state->activateMenuEntryTask(2);
        runTask(std::move(fast));
        runTask(std::move(slow)); // the slow first reply has come back
        QCOMPARE(state->videos()->count(), 4);
        QCOMPARE(state->videos()->index(0).data(VideoListModel::NameRole).toString(),
                 QStringLiteral("T2000"));
        QCOMPARE(state->isLoading(), false);
    }

    void malformedListsKeepWhatWasShown()
    {
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        ConsoleCapture console;
        // The list is an object where an array belongs: valid JSON that cannot be shown. The page
        // count of 9 beside it has to be passed over as well, so that no pager appears for titles
        // that never came.
        server->setReply("videolist", FixtureServer::json(R"({"list":{"a":1},"pagecount":9})"));
        state->activateMenuEntry(1);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->videos()->count(), 0);
        QCOMPARE(state->pageCount(), 1);
        // The grid had nothing to put in its place, so the featured title of the home section
        // stays.
        QCOMPARE(state->featured().value("name").toString(), QStringLiteral("T100"));

        state->activateMenuEntry(0);
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(console.linesStartingWith("Home Page Fetch Content Error: ").size(), 1);
        // Going back to 首页 loads its rows again, and none of these replies holds a list to fill
        // one. The rows of the first load are not kept.
        QCOMPARE(state->homeRows()->count(), 0);
    }

    void closedScreenIgnoresLateReplies()
    {
        serveCatalogue();
        // The configuration is 300 ms late, so the start-up is certain to be waiting when the
        // state is destroyed.
        server->setReply("config", {200, fixture("config.json"), "text/html", 300, {}});
        auto state = makeState();
        QCoro::Task<> startup = state->initDataTask();
        // The task is held by the test and outlives the state. When it goes on it has to notice
        // that the state is gone and finish without touching it.
        state.reset();
        runTask(std::move(startup)); // the replies land on a screen that has gone
        // A start-up whose screen has closed does not go on to ask for the home section.
        QVERIFY(server->requests("videolist").empty());
    }

    void sidebarWorksDuringTheErrorScreen()
    {
        // The categories are in but the configuration is late: the time-out
        // shows the error screen with a full sidebar.
        serveCatalogue();
        // The delays are set against each other: the error shows at 200 ms, a section chosen then
        // has its titles after about 500, and the configuration comes at 700. So there is a
        // stretch in which a section loads while the error is still up.
        server->setReply("config", {200, fixture("config.json"), "text/html", 700, {}});
        server->setReply("videolist", {200, videoList(1, 3), "text/html", 300, {}});
        HomePageState::setStartupTimeoutMs(200);
        auto state = makeState();
        state->initData();
        QTRY_COMPARE(state->hasError(), true);
        QCOMPARE(state->menu()->count(), 9);

        state->activateMenuEntry(8); // 关于 comes before the error screen
        QCOMPARE(state->view(), HomePageState::AboutView);
        state->activateMenuEntry(1);
        // Leaving the About page for a section uncovers the error again, as the section's choice
        // does not clear it.
        QCOMPARE(state->view(), HomePageState::ErrorView);
        QCOMPARE(state->isLoading(), true);     // loading behind the error screen
        QTRY_COMPARE(state->hasError(), false); // the late configuration ends the error
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->view(), HomePageState::LayeredView);
    }

    // A change notifies its own group of properties, and with it the view
    // when that moves; the rest of the screen is left alone.
    void eachChangeNotifiesItsGroup_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("notified");
        // The expected names are in alphabetical order, because the names seen are sorted before
        // they are compared.
        QTest::newRow("next page") << "next page" << QStringList{"loading", "page", "view"};
        // The page is not among these: the grid is on page 1 already, so the return to it changes
        // nothing and is not announced.
        QTest::newRow("year") << "year" << QStringList{"filters", "loading", "view"};
        // The load is repeated, but the filters are as before and stay silent.
        QTest::newRow("the same year again") << "2023 again" << QStringList{"loading", "view"};
        QTest::newRow("another section")
            << "section" << QStringList{"filters", "loading", "selection", "view"};
        // No load begins here, yet the filters are announced, since leaving the section clears the
        // year 2023 chosen before.
        QTest::newRow("about") << "about" << QStringList{"filters", "selection", "view"};
        // The search has a screen of its own, so this one has nothing to announce.
        QTest::newRow("search") << "search" << QStringList{};
    }
    void eachChangeNotifiesItsGroup()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, notified);
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        runTask(state->activateMenuEntryTask(1));
        state->chooseFilter("year", "2023");
        QTRY_COMPARE(state->isLoading(), false);

        QStringList seen;
        // Takes a pointer to any of the state's signals and notes its name the first time it
        // comes. How often a signal is sent is left open; only which groups are touched counts.
        const auto watch = [&](auto signal, const char *name) {
            connect(state.get(), signal, this, [&seen, name] {
                if (!seen.contains(QLatin1String(name)))
                    seen << QLatin1String(name);
            });
        };
        // Connected after the start-up, the section and the first filter have finished loading, so
        // none of their notices are counted.
        watch(&HomePageState::selectionChanged, "selection");
        watch(&HomePageState::loadingChanged, "loading");
        watch(&HomePageState::featuredChanged, "featured");
        watch(&HomePageState::siteInfoChanged, "siteInfo");
        watch(&HomePageState::pageChanged, "page");
        watch(&HomePageState::filtersChanged, "filters");
        watch(&HomePageState::viewChanged, "view");

        if (change == "next page")
            state->nextPage();
        else if (change == "year")
            state->chooseFilter("year", "199");
        else if (change == "2023 again")
            state->chooseFilter("year", "2023");
        else if (change == "section")
            state->activateMenuEntry(2);
        else if (change == "about")
            state->activateMenuEntry(8);
        else if (change == "search")
            state->activateMenuEntry(5);
        // No event loop has run since the change, so the list holds what was announced within the
        // call itself. The notices that come with the reply are no part of the comparison.
        seen.sort();
        QCOMPARE(seen, notified);
        // The load is left to finish, so that no request is still out when the state goes.
        QTRY_COMPARE(state->isLoading(), false);
    }

    void gridColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("tileWidth");
        // The figures fit a gap of 20 between tiles: four columns in 940 have three gaps, and (940
        // - 60) / 4 is 220.
        QTest::newRow("1130 window") << 940.0 << 4 << 220.0;
        QTest::newRow("960") << 960.0 << 4 << 225.0;
        // One pixel more than 960 adds a column and makes the tiles narrower: (960 - 60) / 4 is
        // 225, while (961 - 80) / 5 is 176.2.
        QTest::newRow("961") << 961.0 << 5 << 176.2;
        QTest::newRow("narrow") << 100.0 << 1 << 100.0;
        // There is at least one column even without any width, so the tile width is 0 and not the
        // result of a division by zero.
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

    // The stock server files titles only under sub-categories and matches
    // "t" exactly. 连续剧 (2) answers its own id and stays as it was.
    void sectionOfSubCategoriesOnly()
    {
        serveCatalogue();
        // Set on top of the stock catalogue, so only category 1 and its two sub-categories behave
        // differently.
        server->setHandler(subCategoriesOnly);
        ConsoleCapture console;
        auto state = makeState();
        runTask(state->initDataTask());

        // Home: the row of 电影 holds the newest of its sub-categories'. Each
        // sub-category is read page by page (later pages are older) only as
        // far as the merge needs; a title without a time keeps its place.
        const QStringList merged{"T610", "T710", "T611", "T711", "untimed", "T620",
                                 "T720", "T621", "T721", "untimed", "T630", "T631"};
        QCOMPARE(state->homeRows()->headings(),
                 (QStringList{"正在热播", "最新电影", "最新连续剧", "最新综艺", "最新动漫"}));
        auto *row = state->homeRows()->index(1).data(HomeRowsModel::VideosRole).value<VideoListModel *>();
        QVERIFY(row);
        // Page 1 of both gives T610, T710, T611 and T711 by the hour, then the untimed title that
        // ends the page of 7. Page 2 does the same a day earlier, and then 7 has no more pages, so
        // T630 and T631 of 6 close the row. That makes 5 + 5 + 2, just the 12 titles a home row
        // asks for.
        QCOMPARE(namesIn(*row), merged);
        QCOMPARE(console.linesStartingWith("Home Page: Category"),
                 QStringList{"Home Page: Category 1 has no titles of its own, showing its sub-categories 6,7"});
        const auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };
        // Nine requests: one for each top category, then three pages of 6 and two of 7. No page is
        // asked for beyond the last one a sub-category announced.
        QCOMPARE(sorted(sentCategoryRequests()),
                 sorted({"t=1 pg=1 num=12", "t=2 pg=1 num=12", "t=3 pg=1 num=12", "t=4 pg=1 num=12",
                         "t=6 pg=1 num=12", "t=7 pg=1 num=12", "t=6 pg=2 num=12", "t=7 pg=2 num=12",
                         "t=6 pg=3 num=12"}));

        // The grid: the section's own request first, then its children.
        server->clearRequests();
        runTask(state->activateMenuEntryTask(1));
        QCOMPARE(sentCategoryRequests().front(), QStringLiteral("t=1 pg=1 num=25 by=time"));
        QCOMPARE(sorted(sentCategoryRequests()),
                 sorted({"t=1 pg=1 num=25 by=time", "t=6 pg=1 num=25 by=time", "t=7 pg=1 num=25 by=time",
                         "t=6 pg=2 num=25 by=time", "t=7 pg=2 num=25 by=time", "t=6 pg=3 num=25 by=time"}));
        // The grid merges just as the home row does. It has room for 25 titles, but the two
        // sub-categories hold only these 12 between them.
        QCOMPARE(namesIn(*state->videos()), merged);
        // Every page of both was read: the count is what the union holds.
        QCOMPARE(state->pageText(), QStringLiteral("第 1 / 1 页"));
        // In a section the featured title is the first one of the grid, so it follows the merged
        // order too.
        QCOMPARE(state->featured().value("name").toString(), QStringLiteral("T610"));
        QCOMPARE(state->emptyText(), QString());

        // A filter starts again from the section's own page 1 and passes on
        // to the children.
        server->clearRequests();
        state->chooseFilter("year", "2023");
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(sentCategoryRequests().front(), QStringLiteral("t=1 pg=1 num=25 year=2023 by=time"));
        QVERIFY(sentCategoryRequests().contains("t=6 pg=1 num=25 year=2023 by=time"));
        QVERIFY(sentCategoryRequests().contains("t=7 pg=1 num=25 year=2023 by=time"));
        // The handler pays no heed to the year, so the same twelve titles come back. The filter is
        // checked on the requests, not on the titles.
        QCOMPARE(state->videos()->count(), 12);

        // A chosen sub-category is asked alone.
        server->clearRequests();
        state->chooseFilter("type", "7");
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(sentCategoryRequests(), QStringList{"t=7 pg=1 num=25 year=2023 by=time"});
        // With one sub-category chosen there is nothing to merge, and its own page count of 2 is
        // shown as sent.
        QCOMPARE(state->pageText(), QStringLiteral("第 1 / 2 页"));

        // 连续剧 answers its own id: its sub-category is never asked.
        server->clearRequests();
        runTask(state->activateMenuEntryTask(2));
        QCOMPARE(sentCategoryRequests(), QStringList{"t=2 pg=1 num=25 by=time"});
        QCOMPARE(state->videos()->count(), 12);
    }

    // A sub-category that ignores the page asked for, and claims a thousand:
    // its stream ends at the first page with nothing new.
    void unionOfAServerIgnoringPages()
    {
        server->setHandler([](const FixtureServer::Request &) -> std::optional<FixtureServer::Reply> {
            return FixtureServer::json(R"({"pagecount":1000,"list":[{"vod_id":1},{"vod_id":2}]})");
        });
        // The union is held by a shared pointer and page is a static function that is given the
        // pointer, so the coroutine can keep the union alive while it waits for replies.
        auto united = std::make_shared<CategoryUnion>("1", QStringList{"6"}, VideoListQuery{});
        const std::optional<CategoryPager::Page> page = runTask(CategoryUnion::page(united, 1));
        QVERIFY(page);
        QCOMPARE(page->videos.size(), size_t(2));
        QCOMPARE(page->pageCount, 1);
        // Page 1 brings titles 1 and 2. Page 2 brings the same two, which ends the stream, so the
        // other 998 pages announced are never asked for. The page count is then worked out from
        // the two titles found.
        QCOMPARE(server->requests("videolist").size(), size_t(2));
    }

    // The union's order and repeats: two sub-categories of one page each.
    void unionOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("ids");
        // Title 3 is one second newer than title 1 and comes from the other sub-category, so it
        // goes to the front; title 2 lies in the year before.
        QTest::newRow("newest first across both")
            << R"([{"vod_id":1,"vod_time":"2024-01-01 10:00:00"},{"vod_id":2,"vod_time":"2023-12-31 23:59:59"}])"
            << R"([{"vod_id":3,"vod_time":"2024-01-01 10:00:01"}])" << "time" << QStringList{"3", "1", "2"};
        // A time may be a number, the same as text, or a date without an hour. Title 5, sent as
        // text, is one second later than title 1, sent as a number, and so comes first. "soon"
        // cannot be read and counts as no time, which leaves title 3 behind title 2 as in its
        // list. An empty order merges by time as well.
        QTest::newRow("numbers, dates and untimed")
            << R"([{"vod_id":1,"vod_time":1704067200},{"vod_id":2},{"vod_id":3,"vod_time":"soon"}])"
            << R"([{"vod_id":4,"vod_time":"2024-01-02"},{"vod_id":5,"vod_time":"1704067201"}])" << ""
            << QStringList{"4", "5", "1", "2", "3"};
        // Title 1 has no time and heads its list, so it is passed on before any times are
        // compared. After it the 9 of title 3 goes ahead of the 5 of title 2.
        QTest::newRow("untimed first stays first")
            << R"([{"vod_id":1},{"vod_id":2,"vod_time":5}])" << R"([{"vod_id":3,"vod_time":9}])" << "time"
            << QStringList{"1", "3", "2"};
        // The hits decide and not the time: 90, 40, 5. Title 1 is the only one with a date and
        // still comes last. The 90 is sent as text and has to be compared as a number, like the
        // others.
        QTest::newRow("hits for the hottest")
            << R"([{"vod_id":2,"vod_hits":"90"},{"vod_id":1,"vod_hits":5,"vod_time":"2024-01-09 00:00:00"}])"
            << R"([{"vod_id":3,"vod_hits":40}])" << "hits" << QStringList{"2", "3", "1"};
        // The number 1 and the text "1" are the same id, so the title that both sub-categories
        // list is shown once.
        QTest::newRow("a title once")
            << R"([{"vod_id":1,"vod_time":"2024-01-01 00:00:00"}])"
            << R"([{"vod_id":"1","vod_time":"2024-01-01 00:00:00"},{"vod_id":2}])" << "time"
            << QStringList{"1", "2"};
    }
    void unionOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, order);
        QFETCH(QStringList, ids);
        const std::string a = R"({"pagecount":1,"list":)" + first.toStdString() + "}";
        const std::string b = R"({"pagecount":1,"list":)" + second.toStdString() + "}";
        // The texts are copied into the handler, which the server keeps after this function has
        // returned. Sub-category 6 gets the first list and any other request the second.
        server->setHandler([a, b](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            return FixtureServer::json(r.value("t") == "6" ? a : b);
        });
        VideoListQuery query;
        query.order = order;
        auto united = std::make_shared<CategoryUnion>("1", QStringList{"6", "7"}, query);
        // The union is tested directly, without a state around it, so only its merging can decide
        // the order.
        const std::optional<CategoryPager::Page> page = runTask(CategoryUnion::page(united, 1));
        QVERIFY(page);
        QStringList seen;
        for (const json::value &v : page->videos)
            seen << videoIdOf(v.as_object());
        QCOMPARE(seen, ids);
        QCOMPARE(page->pageCount, 1);
    }

    // An empty grid says so in words once it has loaded; a reply that is no
    // JSON is a failure, shown by the error screen instead.
    void emptyGridSaysSo_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("no titles") << QByteArray(R"({"list":[],"pagecount":0})") << 3 << "暂无内容";
        // Category 1 has sub-categories, unlike category 3, so its grid may call itself empty only
        // after those have answered without titles as well.
        QTest::newRow("sub-categories empty too") << QByteArray(R"({"list":[],"pagecount":0})") << 1 << "暂无内容";
        QTest::newRow("closed") << QByteArray("closed") << 3 << "";
        QTest::newRow("titles") << QByteArray(videoList(1, 3).c_str()) << 3 << "";
    }
    void emptyGridSaysSo()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, section);
        QFETCH(QString, emptyText);
        serveCatalogue();
        auto state = makeState();
        runTask(state->initDataTask());
        QCOMPARE(state->emptyText(), QString()); // the home section has no grid
        // Replaced after the start-up, so the home section has its stock titles and only the grid
        // meets the reply under test.
        server->setReply("videolist", FixtureServer::json(reply.toStdString()));
        state->activateMenuEntry(section);
        QCOMPARE(state->emptyText(), QString()); // not while it loads
        QTRY_COMPARE(state->isLoading(), false);
        QCOMPARE(state->emptyText(), emptyText);
        // The grid behind it may still be empty, but the About page is what is on screen now, so
        // the words for an empty grid have to go.
        state->activateMenuEntry(8); // 关于
        QCOMPARE(state->emptyText(), QString());
    }

    // Stock servers send names and texts HTML-escaped: shown decoded, kept
    // as sent.
    void escapedTextsShowDecoded()
    {
        serveCatalogue();
        server->setReply("list", FixtureServer::json(kEscapedCategories));
        server->setReply("videolist", FixtureServer::json(kEscapedTitle));
        auto state = makeState();
        runTask(state->initDataTask());
        QCOMPARE(menuNames(*state).at(1), QStringLiteral("电影 & 剧"));
        // One category row only: 动作'片 names category 1 as its parent, so it is offered in the
        // filter bar further down and gets no row here.
        QCOMPARE(state->homeRows()->headings(), (QStringList{"正在热播", "最新电影 & 剧"}));
        const QVariantMap f = state->featured();
        // The plus sign stays a plus. These texts are escaped as HTML and not encoded as part of
        // an address, where it would stand for a space.
        QCOMPARE(f.value("name").toString(), QStringLiteral("A+B 计划 & 朋友们"));
        // Year, area and remarks, joined by bars. The angle brackets of the remarks appear only
        // through decoding and are kept as text, not taken for a tag.
        QCOMPARE(f.value("facts").toString(), QStringLiteral("2024 | 中国香港 | <HD>"));
        // The paragraph tags are dropped, while the two spaces before the text stay.
        QCOMPARE(f.value("synopsis").toString(), QStringLiteral("  一&二"));
        // The catalogue gave only a path, so the address of the server goes in front of it, with
        // the slash between them added.
        QCOMPARE(f.value("pic").toString(), server->baseAddress() + QStringLiteral("/upload/vod/a.jpg"));

        runTask(state->activateMenuEntryTask(1));
        QCOMPARE(rowLabels(*state, "type"), (QStringList{"全部", "动作'片"}));
        const QModelIndex card = state->videos()->index(0);
        QCOMPARE(card.data(VideoListModel::NameRole).toString(), QStringLiteral("A+B 计划 & 朋友们"));
        QCOMPARE(card.data(VideoListModel::RemarksRole).toString(), QStringLiteral("<HD>"));
        // The comma between two actors becomes a slash, and the one at the end adds no empty name.
        QCOMPARE(card.data(VideoListModel::ActorsRole).toString(), QStringLiteral("Sam O'Neil / \"X\""));
        QCOMPARE(card.data(VideoListModel::PicRole).toString(),
                 server->baseAddress() + QStringLiteral("/upload/vod/a.jpg"));
        // The record itself is as the catalogue sent it.
        QCOMPARE(textOf(state->videos()->videos().at(0).as_object(), "vod_name"),
                 QStringLiteral("A+B 计划 &amp; 朋友们"));
    }

    void featuredDefaults()
    {
        serveCatalogue();
        // A title with an id and nothing else, so each field shown below has to come from its
        // default.
        server->setReply("videolist", FixtureServer::json(R"({"list":[{"vod_id":"9"}]})"));
        auto state = makeState();
        runTask(state->initDataTask());
        const QVariantMap f = state->featured();
        QCOMPARE(f.value("name").toString(), QStringLiteral("加载中..."));
        QCOMPARE(f.value("score").toString(), QStringLiteral("8.0"));
        // With year, area and remarks all missing, the two bars between them are still there.
        QCOMPARE(f.value("facts").toString(), QStringLiteral(" |  | "));
        QCOMPARE(f.value("synopsis").toString(), QStringLiteral("正在获取内容详情..."));
        // The id came as text and not as a number, and is passed on as it was sent.
        QCOMPARE(f.value("vodId").toString(), QStringLiteral("9"));
    }
};

// Gives the tests an event loop for the network and the timed waits, but no GUI application, so
// they run without a display. A test that opened a window could not go in here.
QTEST_GUILESS_MAIN(TestHomePageState)
#include "tst_home_page_state.moc"
