/*
 * Feeds the catalogue client and the browse screen's state broken, slow or oversized replies from
 * a local fixture server, then compares what the screen holds, what was asked of the server and
 * what the console printed. The helpers at the top build JSON bodies whose counts, ids and times
 * follow fixed formulas, so the tests can compute the expected result. Most browse tests first let
 * start-up succeed on good replies, then swap in the bad reply or address and trigger one section
 * or page. The server lives for a single test row, while the client's address and timeouts are set
 * on Api itself and outlast it.
 */
#include "pages/home_page/home_page_state.h"
#include "support/console_capture.h"
#include "support/fixture_server.h"
#include "support/run_task.h"

#include "catalogue/api.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace orvanta;
using orvanta::test::ConsoleCapture;
using orvanta::test::fixture;
using orvanta::test::FixtureServer;
using orvanta::test::runTask;

namespace {

// The extra text goes inside each record right after the name, so it has to start with a comma.
// "pagecount" is 2 whatever the count, which is where the "1 / 2" page text in the outage test
// comes from. titles(2) gives ids 1 and 2 named T1 and T2.
std::string titles(int count, const std::string &extra = {})
{
    std::string list;
    // About 40 bytes a record, without extra; only a hint that spares regrowth, so a longer record
    // is still correct.
    list.reserve(size_t(count) * 40);
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"vod_id":)" + std::to_string(i + 1) + R"(,"vod_name":"T)" +
                std::to_string(i + 1) + "\"" + extra + "}";
    return R"({"pagecount":2,"list":[)" + list + "]}";
}

// A page of one title whose reply holds count JSON values in all.
std::string manyValues(int count)
{
    // The object, "list", the title and its id are four; "pad" holds the rest.
    std::string pad;
    pad.reserve(size_t(count) * 2);
    // The "pad" array is itself a value, the fifth, so count - 5 zeros bring the total to count.
    // For 200001 that is 199996 zeros. A count below 5 would give more values than asked for.
    for (int i = 0; i < count - 5; ++i)
        pad += i ? ",0" : "0";
    return R"({"list":[{"vod_id":1}],"pad":[)" + pad + "]}";
}

// Ids run from 1 to count without gaps and each parent id is 0, so every category is top-level.
// The home test relies on this: the id of a category equals its place in the menu.
std::string categories(int count)
{
    std::string list;
    list.reserve(size_t(count) * 50);
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"type_id":)" + std::to_string(i + 1) + R"(,"type_name":"C)" +
                std::to_string(i + 1) + R"(","type_pid":0})";
    return R"({"class":[)" + list + "]}";
}

// Bodies kept out of the test class: moc loses its way in raw strings.
const char *const kOne = R"({"list":[{"vod_id":1,"vod_name":"A"}],"pagecount":1})";
const char *const kTruncated = "{\"list\":[{\"vod_id\":1,\"vod_na";
const char *const kListObject = R"({"list":{"vod_id":1}})";
// Three list entries are no objects at all, and the fourth is an object whose fields have the
// wrong types. The reply is valid JSON, so it gets past the parser and tests the code that reads
// the records.
const char *const kWrongTypes = R"({"list":[7,"x",null,{"vod_id":{"a":1},"vod_name":[1],"vod_pic":5}],"pagecount":"x"})";
const char *const kResourcePic = R"({"list":[{"vod_id":1,"vod_pic":"qrc:/assets/images/logo.png"}]})";
const char *const kFilePic = R"({"list":[{"vod_id":1,"vod_pic":"file:///etc/passwd"}]})";
const char *const kObjectPic = R"({"list":[{"vod_id":1,"vod_pic":{"url":"assets/images/logo.png"}}]})";
const char *const kQrcPicField = R"(,"vod_pic":"qrc:/x.png")";

// 电影 (1) filed under sub-categories only: ids 11.. as given, plus three
// that are no positive integer.
std::string parentWithChildren(int children)
{
    // This first part ends without a comma; the loop below puts one before each child it adds.
    // With no children the list is therefore still valid JSON.
    std::string list = R"({"type_id":1,"type_name":"电影","type_pid":0},{"type_id":"x","type_name":"坏","type_pid":1},)"
                       R"({"type_id":0,"type_name":"零","type_pid":1},{"type_id":-3,"type_name":"负","type_pid":1})";
    for (int i = 0; i < children; ++i)
        list += R"(,{"type_id":)" + std::to_string(11 + i) + R"(,"type_name":"S)" + std::to_string(i) +
                R"(","type_pid":1})";
    return R"({"class":[)" + list + "]}";
}

// Page pg of sub-category t: 25 titles, newer in higher categories and
// older on later pages, 60 in all.
std::string childPage(int t, int pg)
{
    std::string list;
    // Two pages of 25 and a last one of 10 make the 60 that "total" states. Changing one of these
    // numbers means changing "total", "pagecount" and the page arithmetic in unionBounds() too.
    const int count = pg < 3 ? 25 : 10;
    for (int i = 0; i < count; ++i) {
        // n is the title's position in the whole sub-category, not in the page: page 2 starts at
        // 25. The id is t * 1000 + n, so sub-category 12 has 12025 there. A step in position costs
        // 100 seconds while t adds at most 70, so position decides first and t only breaks ties: t
        // 60 at position 1 is still older than t 11 at position 0.
        const int n = (pg - 1) * 25 + i;
        list += std::string(i ? "," : "") + R"({"vod_id":)" + std::to_string(t * 1000 + n) + R"(,"vod_time":)" +
                std::to_string(1700000000 - n * 100 + t) + "}";
    }
    return R"({"pagecount":3,"total":60,"list":[)" + list + "]}";
}

// Thirty digits, while a 64-bit integer holds at most twenty; reading this as a double would lose
// the last digits.
const char *const kLongId = R"({"list":[{"vod_id":123456789012345678901234567890,"vod_name":"L"}]})";

} // namespace

// A catalogue server that answers badly on purpose: every row drives the real
// client and the browse screen's state against it, and checks what the user
// and the console see. None may crash, hang or leave the screen loading.
class TestHostileReplies : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;

private slots:
    // Qt Test runs this before each data row, but after the _data() function has filled the table.
    // A row therefore cannot hold the server's address, and a test that needs it has to build it
    // in its body.
    void init()
    {
        server = std::make_unique<FixtureServer>();
        Api::setBaseAddress(server->baseAddress());
        HomePageState::setStartupTimeoutMs(20000);
    }
    void cleanup() { server.reset(); }

    // A reply that starts and then stalls, or trickles on past any sense,
    // is given up with a console line; one that keeps coming and ends in
    // time is read.
    void stalledReplies_data()
    {
        QTest::addColumn<int>("byteEveryMs");
        QTest::addColumn<QString>("line"); // empty: the title is read
        // The gap of 2000 ms between bytes is longer than the 300 ms the test allows without data,
        // so the idle limit ends it.
        QTest::newRow("a byte every 2 s") << 2000 << "Network Error (detail): No data for 300 ms";
        // Gaps of 40 ms stay under the idle limit, but the 52 bytes of the body need about 2 s,
        // more than the 1500 ms allowed in all. This row reaches the total limit and not the idle
        // one.
        QTest::newRow("steady, but never done") << 40 << "Network Error (detail): Reply not complete after 1500 ms";
        QTest::newRow("slow and whole") << 1 << "";
    }
    void stalledReplies()
    {
        QFETCH(int, byteEveryMs);
        QFETCH(QString, line);
        FixtureServer::Reply reply = FixtureServer::json(kOne);
        reply.byteEveryMs = byteEveryMs;
        server->setReply("detail", reply);
        // The first number is the longest silence, the second the longest whole transfer, both in
        // milliseconds. They are kept short so that the rows fail quickly.
        Api::setTransferTimeoutsMs(300, 1500);
        ConsoleCapture console;
        const json::object title = runTask(Api::getDetail(QStringLiteral("1")));
        // These limits belong to Api and not to this test's server, so they would carry over into
        // later tests. They are raised before the first QCOMPARE because a failed check returns
        // from the function at once.
        Api::setTransferTimeoutsMs(15000, 30000);
        // The title is empty exactly when a console line is expected. The next check compares the
        // full list of network errors, so a second line for the same failure would also fail the
        // row.
        QCOMPARE(title.empty(), !line.isEmpty());
        QCOMPARE(console.linesStartingWith(QStringLiteral("Network Error (")),
                 line.isEmpty() ? QStringList() : QStringList{line});
    }

    // A category page (section 1) answered with the reply.
    void categoryPage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("redirectToSelf");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("line");  // a console line that starts so; empty: no error line
        QTest::addColumn<int>("shown");     // titles in the grid
        QTest::addColumn<QString>("firstPic"); // the first card's picture address
        QTest::addColumn<bool>("failed");   // the error screen stands in for the grid

        const QByteArray one(kOne);
        QTest::newRow("status 500") << 500 << one << false << "" << "Network Error (videolist): " << 0 << "" << true;
        QTest::newRow("status 404") << 404 << one << false << "" << "Network Error (videolist): " << 0 << "" << true;
        QTest::newRow("status 204, no body") << 204 << QByteArray() << false << "" << "" << 0 << "" << false;
        // The body holds a readable title, yet none is shown: a partial-content status is taken as
        // an empty section, with no error line and no error screen.
        QTest::newRow("status 206 is not a page") << 206 << one << false << "" << "" << 0 << "" << false;
        QTest::newRow("redirect loop") << 302 << one << true << "" << "Network Error (videolist): " << 0 << "" << true;
        QTest::newRow("redirect to a local file")
            << 302 << one << false << "file:///etc/passwd" << "Network Error (videolist): " << 0 << "" << true;
        QTest::newRow("redirect to a resource")
            << 302 << one << false << "qrc:/assets/images/logo.png" << "Network Error (videolist): " << 0 << "" << true;
        QTest::newRow("empty body") << 200 << QByteArray() << false << "" << "" << 0 << "" << false;
        // A non-empty body that is not JSON counts as a failure and brings the error screen,
        // unlike the empty body in the row above.
        QTest::newRow("plain-text closed") << 200 << QByteArray("closed") << false << ""
                                           << "JSON Decode Error: " << 0 << "" << true;
        QTest::newRow("truncated") << 200 << QByteArray(kTruncated) << false << ""
                                   << "JSON Decode Error: " << 0 << "" << true;
        // The parser has to give up on 100,000 open brackets with an ordinary decode error;
        // recursion that followed them all could exhaust the stack.
        QTest::newRow("deep nesting") << 200 << QByteArray(100000, '[') << false << ""
                                      << "JSON Decode Error: " << 0 << "" << true;
        // Valid JSON of an unexpected shape is no failure: here and in the next row the section is
        // just empty.
        QTest::newRow("a list at the top") << 200 << QByteArray("[1,2,3]") << false << "" << "" << 0 << "" << false;
        QTest::newRow("list is an object") << 200 << QByteArray(kListObject) << false << ""
                                           << "" << 0 << "" << false;
        // All four list entries count as titles, even the number, the string and the null. The
        // refused address in the console line is the number 5, printed as text.
        QTest::newRow("records of wrong types")
            << 200 << QByteArray(kWrongTypes)
            << false << "" << "Picture Address Refused: 5" << 4 << "" << false;
        QTest::newRow("picture from the program's resources")
            << 200 << QByteArray(kResourcePic) << false
            << "" << "Picture Address Refused: qrc:/assets/images/logo.png" << 1 << "" << false;
        QTest::newRow("picture from a local file")
            << 200 << QByteArray(kFilePic) << false << ""
            << "Picture Address Refused: file:///etc/passwd" << 1 << "" << false;
        // An object has no text form here, so the line ends after its prefix, and the title stays
        // in the grid without a picture.
        QTest::newRow("picture as an object")
            << 200 << QByteArray(kObjectPic) << false
            << "" << "Picture Address Refused: " << 1 << "" << false;
        QTest::newRow("10,000 titles for a page of 25")
            << 200 << QByteArray::fromStdString(titles(10000, kQrcPicField)) << false << ""
            << "Home Page: Reply held 10000 titles, 25 asked for; the rest are dropped" << 25 << "" << false;
        // 2000 records of over 4000 bytes each make a body of more than 8 MB, though far fewer
        // JSON values than the limit tested below. Size alone does not refuse a reply; the grid
        // still takes the first 25.
        QTest::newRow("large records") << 200
                                       << QByteArray::fromStdString(titles(2000, ",\"vod_content\":\"" +
                                                                                     std::string(4000, 'x') + "\""))
                                       << false << ""
                                       << "Home Page: Reply held 2000 titles, 25 asked for; the rest are dropped"
                                       << 25 << "" << false;
        // This row and the next stand on either side of the limit: 200,001 values are refused as a
        // whole, 200,000 are read and show their one title.
        QTest::newRow("200,001 values")
            << 200 << QByteArray::fromStdString(manyValues(200001)) << false << ""
            << "Network Error (videolist): Reply holds more than 200000 JSON values" << 0 << "" << true;
        QTest::newRow("200,000 values") << 200 << QByteArray::fromStdString(manyValues(200000)) << false << ""
                                        << "" << 1 << "" << false;
    }
    void categoryPage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, redirectToSelf);
        QFETCH(QString, location);
        QFETCH(QString, line);
        QFETCH(int, shown);
        QFETCH(QString, firstPic);
        QFETCH(bool, failed);

        server->setReply("config", FixtureServer::json(fixture("config.json")));
        server->setReply("list", FixtureServer::json(fixture("categories.json")));
        // Start-up gets good replies, so that whatever goes wrong later comes from the one
        // category page under test.
        server->setReply("videolist", FixtureServer::json(titles(3)));
        HomePageState state;
        runTask(state.initDataTask());
        QCOMPARE(state.hasError(), false);

        // Every row is sent as text/html, including those whose titles are shown, so reading a
        // reply does not depend on a JSON content type.
        FixtureServer::Reply hostile{status, body.toStdString(), "text/html", 0, location.toStdString()};
        // The target is the same endpoint that sends the redirect, so each hop is answered by
        // another one. The port is known only once init() has made the server, hence a flag in the
        // table instead of an address.
        if (redirectToSelf)
            hostile.location = (server->baseAddress() + "/api.php/provide/vod?ac=videolist&t=1").toStdString();
        server->setReply("videolist", hostile);
        // Capture starts after start-up, so the counts below concern the category page only.
        ConsoleCapture console;
        // The load runs on after this call returns; the next line turns the event loop until
        // loading ends, and so also catches a screen left loading.
        state.activateMenuEntry(1);
        QTRY_COMPARE_WITH_TIMEOUT(state.isLoading(), false, 20000);

        if (line.isEmpty()) {
            QCOMPARE(console.linesStartingWith("Network Error"), QStringList());
            QCOMPARE(console.linesStartingWith("JSON Decode Error"), QStringList());
        } else {
            QVERIFY2(!console.linesStartingWith(line).isEmpty(), qPrintable(console.lines().join('\n')));
        }
        QCOMPARE(state.videos()->count(), shown);
        // hasError() stays false even in the failing rows: it speaks of start-up, while a failed
        // section shows through view().
        QCOMPARE(state.hasError(), false);
        QCOMPARE(state.view(), failed ? HomePageState::ErrorView : HomePageState::LayeredView);
        QCOMPARE(console.linesStartingWith("Home Page Fetch Content Error").size(), failed ? 1 : 0);
        if (shown > 0)
            QCOMPARE(state.videos()->index(0).data(VideoListModel::PicRole).toString(), firstPic);
        // A redirect loop is followed a bounded number of times.
        QVERIFY(server->requests("videolist").size() <= 3 + 3 + 1 + 6);
    }

    // The home section against oversized or broken replies.
    void homeSection_data()
    {
        QTest::addColumn<int>("categoryCount");
        QTest::addColumn<int>("titlesPerReply");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("firstRows");
        QTest::addColumn<int>("rowRequests"); // requests with a "t"
        QTest::addColumn<int>("rowTitles");

        QTest::newRow("10,000 categories")
            << 10000 << 3 << "Home Page: 10000 categories, rows for the first 20 only"
            << QStringList{"正在热播", "最新C1", "最新C2"} << 20 << 3;
        // Exactly at the limit of 20 nothing is cut, so no notice may be printed. An off-by-one in
        // the limit would show here.
        QTest::newRow("exactly 20 categories") << 20 << 3 << "" << QStringList{"正在热播", "最新C1", "最新C2"} << 20
                                               << 3;
        // Home rows ask for 12 titles where the grid asks for 25, so the same oversized reply is
        // cut to a different length.
        QTest::newRow("rows of 5,000 titles")
            << 2 << 5000 << "Home Page: Reply held 5000 titles, 12 asked for; the rest are dropped"
            << QStringList{"正在热播", "最新C1", "最新C2"} << 2 << 12;
    }
    void homeSection()
    {
        QFETCH(int, categoryCount);
        QFETCH(int, titlesPerReply);
        QFETCH(QString, line);
        QFETCH(QStringList, firstRows);
        QFETCH(int, rowRequests);
        QFETCH(int, rowTitles);

        server->setReply("config", FixtureServer::json(fixture("config.json")));
        server->setReply("list", FixtureServer::json(categories(categoryCount)));
        server->setReply("videolist", FixtureServer::json(titles(titlesPerReply)));
        // Unlike in categoryPage(), the capture begins before start-up, because the home rows and
        // their notices are produced by initDataTask().
        ConsoleCapture console;
        HomePageState state;
        runTask(state.initDataTask());

        QCOMPARE(state.hasError(), false);
        QCOMPARE(state.isLoading(), false);
        // The menu has five entries besides the categories. It keeps all 10,000 categories even
        // though rows are made for the first 20 only.
        QCOMPARE(state.menu()->rowCount(), categoryCount + 5);
        QCOMPARE(state.homeRows()->headings().mid(0, 3), firstRows);
        // The first row, 正在热播, belongs to no category, so counting only the requests that carry
        // "t" leaves the number of category rows read.
        int withType = 0;
        for (const auto &r : server->requests("videolist"))
            withType += r.has("t") ? 1 : 0;
        QCOMPARE(withType, rowRequests);
        // Index 0 is the row without a category, so index 1 is the row of the first category.
        auto *row = state.homeRows()->index(1).data(HomeRowsModel::VideosRole).value<VideoListModel *>();
        QVERIFY(row);
        QCOMPARE(row->count(), rowTitles);
        if (line.isEmpty())
            QCOMPARE(console.linesStartingWith("Home Page: 20 categories"), QStringList());
        else
            QVERIFY2(console.lines().contains(line), qPrintable(console.lines().join('\n')));

        // A section beyond the rows is still one choice away in the sidebar.
        server->setReply("videolist", FixtureServer::json(titles(3)));
        // Entry 0 is the home section and the categories follow in order, so this index is the
        // last category. Its id is the same number: with 10,000 categories, entry 10000 asks for
        // t=10000.
        state.activateMenuEntry(categoryCount);
        QTRY_COMPARE(state.isLoading(), false);
        QCOMPARE(server->requests("videolist").back().value("t"), QString::number(categoryCount));
        QCOMPARE(state.videos()->count(), 3);
    }

    // The catalogue goes away mid-browse: the error screen stands in for the
    // content, and its retry asks the same page again once it is back.
    void outageThenRecovery()
    {
        server->setReply("config", FixtureServer::json(fixture("config.json")));
        server->setReply("list", FixtureServer::json(fixture("categories.json")));
        server->setReply("videolist", FixtureServer::json(titles(3)));
        HomePageState state;
        runTask(state.initDataTask());
        runTask(state.activateMenuEntryTask(1));
        QCOMPARE(state.pageText(), QStringLiteral("第 1 / 2 页"));

        // Nothing listens on the old port any more.
        const QString live = server->baseAddress();
        { FixtureServer gone; Api::setBaseAddress(gone.baseAddress()); }
        ConsoleCapture console;
        state.nextPage();
        QTRY_COMPARE_WITH_TIMEOUT(state.isLoading(), false, 15000);
        QCOMPARE(state.view(), HomePageState::ErrorView);
        QCOMPARE(state.hasError(), false); // start-up itself stood
        // The error screen has to appear without the message for an empty section, since a failed
        // read says nothing about whether titles exist.
        QCOMPARE(state.emptyText(), QString());
        QCOMPARE(console.linesStartingWith("Home Page Fetch Content Error").size(), 1);

        // The home section fails the same way.
        runTask(state.activateMenuEntryTask(0));
        QCOMPARE(state.view(), HomePageState::ErrorView);

        // The catalogue is back and the retry chosen.
        const auto recover = [&] {
            Api::setBaseAddress(live);
            // Cleared before the retry, so that the request checks after recover() see only what
            // the retry itself asked. A check that fails inside the lambda leaves the lambda, not
            // the test.
            server->clearRequests();
            state.retry();
            QTRY_COMPARE(state.isLoading(), false);
            QCOMPARE(state.view(), HomePageState::LayeredView);
        };
        // It asks for the home section, not the whole start-up.
        recover();
        QVERIFY(state.homeRows()->rowCount() > 0);
        // "list" is read during start-up; no request for it means the retry repeated just the
        // section.
        QCOMPARE(server->requests("list").size(), size_t(0));

        // A failed later page is asked again as that page.
        runTask(state.activateMenuEntryTask(1));
        Api::setBaseAddress(QStringLiteral("http://127.0.0.1:1"));
        state.nextPage();
        QTRY_COMPARE_WITH_TIMEOUT(state.isLoading(), false, 15000);
        QCOMPARE(state.view(), HomePageState::ErrorView);
        recover();
        // Page 1 was on screen when page 2 failed. The retry has to ask for the page that was
        // wanted, not the one last shown.
        QCOMPARE(server->requests("videolist").back().value("pg"), QStringLiteral("2"));
        QCOMPARE(state.pageText(), QStringLiteral("第 2 / 2 页"));
        QCOMPARE(state.videos()->count(), 3);
    }

    // A section filed under many sub-categories: each page holds 25 of the
    // merged order, bad ids are never asked, at most 4 requests are out at
    // once, and at most 50 sub-categories are read.
    void unionBounds_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("read");
        QTest::newRow("ten") << 10 << 10;
        // The cap of 50 leaves ids 11 to 60 in use; the last ten children, 61 to 70, are never
        // asked.
        QTest::newRow("sixty") << 60 << 50;
    }
    void unionBounds()
    {
        QFETCH(int, children);
        QFETCH(int, read);
        server->setReply("config", FixtureServer::json(fixture("config.json")));
        server->setReply("list", FixtureServer::json(parentWithChildren(children)));
        // The server keeps the handler until cleanup(), after this function has returned, so the
        // counters are shared instead of being captured by reference. They are atomic because
        // several requests may be handled at once.
        auto inFlight = std::make_shared<std::atomic_int>(0);
        auto most = std::make_shared<std::atomic_int>(0);
        server->setHandler([inFlight, most](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            // Without a value the server falls back to the replies set above, so config and list
            // are still answered.
            if (r.value("ac") != "videolist")
                return std::nullopt;
            const int t = r.value("t").toInt();
            // A missing "t" reads as 0, so this covers both the request without a category and the
            // parent's own id 1. Their empty replies leave the sub-categories as the only source
            // of titles.
            if (t < 11)
                return FixtureServer::json(R"({"pagecount":0,"list":[]})");
            const int now = ++*inFlight;
            // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends
            // either when now is stored or when another request has stored a number at least as
            // high.
            for (int seen = *most; now > seen && !most->compare_exchange_weak(seen, now);) {
            }
            // Holds each request open long enough for others to overlap it; instant replies could
            // hide a client that sends too many.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Counted down before the reply goes out. The client sends its next request only after
            // a reply arrives, so a finished one is never counted along with its successor.
            --*inFlight;
            return FixtureServer::json(childPage(t, r.value("pg").toInt()));
        });
        ConsoleCapture console;
        HomePageState state;
        runTask(state.initDataTask());
        // The row without a category got no titles and so has no heading.
        QCOMPARE(state.homeRows()->headings(), QStringList{"最新电影"});
        auto *row = state.homeRows()->index(0).data(HomeRowsModel::VideosRole).value<VideoListModel *>();
        QVERIFY(row);
        QCOMPARE(row->count(), 12);

        server->clearRequests();
        runTask(state.activateMenuEntryTask(1));
        QCOMPARE(state.videos()->count(), 25);
        // No chip for a sub-category that could only be asked without "t".
        for (const auto &row : state.filterRows()->rows()) {
            for (const auto &choice : row.choices)
                QVERIFY2(!QStringList({"坏", "零", "负"}).contains(choice.label), qPrintable(choice.label));
        }
        // 60 titles in each sub-category read, 25 a page.
        QCOMPARE(state.pageText(), QStringLiteral("第 1 / %1 页").arg((read * 60 + 24) / 25));
        QVERIFY2(*most <= 4, qPrintable(QString::number(*most)));
        for (const auto &r : server->requests("videolist")) {
            QVERIFY(r.has("t"));
            // Ids start at 11, so the last one read is 10 + read: 20 for ten children, 60 for
            // sixty.
            QVERIFY(r.value("t").toInt() <= 10 + read);
        }
        // Three bad ids, each reported once for the home row and once for the grid. The notice
        // about too many sub-categories comes twice for the same reason.
        QCOMPARE(console.linesStartingWith("Home Page: Sub-category id").size(), 6); // row and grid
        QVERIFY(console.lines().contains("Home Page: Sub-category id \"x\" of category 1 is not a positive "
                                         "integer; skipped"));
        QCOMPARE(console.linesStartingWith("Home Page: Category 1 has 60").size(), children > 50 ? 2 : 0);

        // Page n is the n-th 25 of the merged order: newest first, the
        // highest sub-category winning each tie of position.
        const auto expected = [read](int page) {
            QStringList ids;
            for (int n = (page - 1) * 25; n < page * 25; ++n) {
                const int position = n / read;
                const int t = 10 + read - n % read;
                ids << QString::number(t * 1000 + position);
            }
            return ids;
        };
        const auto shown = [&state] {
            QStringList ids;
            for (int i = 0; i < state.videos()->count(); ++i)
                ids << state.videos()->index(i).data(VideoListModel::VodIdRole).toString();
            return ids;
        };
        QCOMPARE(shown(), expected(1));
        for (int page = 2; page <= 3; ++page) {
            state.nextPage();
            QTRY_COMPARE(state.isLoading(), false);
            QCOMPARE(shown(), expected(page));
        }
        // Going back has to give the same 25 titles as before, so the merged order may not depend
        // on the direction of paging.
        state.previousPage();
        QTRY_COMPARE(state.isLoading(), false);
        QCOMPARE(shown(), expected(2));
    }

    // One category that cannot be read costs its home row, not the home
    // section.
    void oneHomeRowFails()
    {
        server->setReply("config", FixtureServer::json(fixture("config.json")));
        server->setReply("list", FixtureServer::json(fixture("categories.json")));
        server->setReply("videolist", FixtureServer::json(titles(3)));
        server->setHandler([](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            // Only category 2 fails; the other requests fall through to the stored replies.
            if (r.value("ac") != "videolist" || r.value("t") != "2")
                return std::nullopt;
            FixtureServer::Reply failing;
            failing.status = 500;
            return failing;
        });
        HomePageState state;
        runTask(state.initDataTask());
        QCOMPARE(state.view(), HomePageState::LayeredView);
        QCOMPARE(state.homeRows()->headings(), (QStringList{"正在热播", "最新电影", "最新综艺", "最新动漫"}));
    }

    // Leaving a section that stands for its sub-categories stops its reading.
    void leavingAUnionStopsIt()
    {
        server->setReply("config", FixtureServer::json(fixture("config.json")));
        server->setReply("list", FixtureServer::json(parentWithChildren(60)));
        server->setHandler([](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            if (r.value("ac") != "videolist")
                return std::nullopt;
            const int t = r.value("t").toInt();
            if (t < 11)
                return FixtureServer::json(R"({"pagecount":0,"list":[]})");
            FixtureServer::Reply reply = FixtureServer::json(childPage(t, r.value("pg").toInt()));
            // The delay keeps replies outstanding while the test leaves the section; with instant
            // ones the reading could be over before that.
            reply.delayMs = 100;
            return reply;
        });
        HomePageState state;
        runTask(state.initDataTask());
        state.activateMenuEntry(1);
        // The grid asks for 25 titles and the home rows for 12, so "num" keeps the home section's
        // own requests out of the count.
        const auto gridRequests = [this] {
            size_t n = 0;
            for (const auto &r : server->requests("videolist"))
                n += r.value("num") == QLatin1String("25") ? 1 : 0;
            return n;
        };
        // With at most 4 requests out at a time, a fifth shows that reading has moved past its
        // first batch and would go on if left alone.
        QTRY_VERIFY(gridRequests() > 4);
        const size_t atLeave = gridRequests();
        runTask(state.activateMenuEntryTask(0));
        // Five times the reply delay: a reader that had not stopped would send several more
        // batches in this time and break the bound below.
        QTest::qWait(500);
        // Those already out when it was left, at most.
        QVERIFY2(gridRequests() <= atLeave + 4, qPrintable(QStringLiteral("%1 then %2").arg(atLeave).arg(gridRequests())));
    }

    // An id no 64-bit number holds goes back to the service as it came.
    void longIdsKeptAsText()
    {
        server->setReply("videolist", FixtureServer::json(kLongId));
        const ApiReply reply = runTask(Api::requestVideoList({}));
        // at() throws when the key is missing, so a reply that lost its list fails the test here
        // rather than comparing an empty text.
        const json::value &id = reply.body.at("list").as_array().front().as_object().at("vod_id");
        QCOMPARE(textOf(id), QStringLiteral("123456789012345678901234567890"));
        server->setReply("detail", FixtureServer::json(kLongId));
        const json::object detail = runTask(Api::getDetail(textOf(id)));
        QCOMPARE(textOf(detail, "vod_id"), QStringLiteral("123456789012345678901234567890"));
        // Looks at what the server received: the digits have to survive the way out in the query
        // as well as the way in through the parser.
        QCOMPARE(server->requests("detail").front().value("ids"), QStringLiteral("123456789012345678901234567890"));
    }
};

// Runs the tests with a core application, which gives them an event loop but needs no display. The
// moc output is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestHostileReplies)
#include "tst_hostile_replies.moc"
