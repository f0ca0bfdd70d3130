/*
 * Drives Api against a local HTTP server to pin down how queries are built, what goes out on the
 * wire, and how replies and network failures come back. A typical test stores a reply under an ac
 * value, runs one request to its end with runTask, and then checks the returned JSON, the recorded
 * requests and the console lines. Failures are usually expected as an empty result plus a console
 * line, not as an exception. The address, connect timeout and size limit of Api are static: init()
 * sets the first two afresh, and replyLimit restores the third itself.
 */
#include "catalogue/api.h"
#include "support/console_capture.h"
#include "support/fixture_server.h"
#include "support/run_task.h"

#include <QCoroTask>
#include <QTest>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace orvanta;
using orvanta::test::ConsoleCapture;
using orvanta::test::FixtureServer;
using orvanta::test::runTask;

namespace {

// A config reply of exactly that many bytes.
std::string configOfSize(size_t bytes)
{
    const std::string head = "{\"data\":\"", tail = "\"}";
    // The frame takes 9 + 2 bytes, so 100000 gives 99989 letters. The size must be at least 11, or
    // the unsigned subtraction wraps round.
    return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

// Joins the pairs without encoding, so a row shows order and raw values; encodeQuery is tested
// separately.
QString queryText(const Query &q)
{
    QStringList parts;
    for (const auto &[k, v] : q)
        parts << k + QLatin1Char('=') + v;
    return parts.join(QLatin1Char('&'));
}

// Lists the keys in the object's own order and leaves them unsorted, which lets a test notice when
// a reply's order is lost.
QString keysOf(const json::object &o)
{
    QStringList keys;
    for (const auto &m : o)
        keys << toQString(m.key());
    return keys.join(QLatin1Char(','));
}

} // namespace

class TestApi : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;

private slots:
    // Runs before each data row too, so no row sees another's requests or replies. The timeout is
    // set again because some tests lower it.
    void init()
    {
        server = std::make_unique<FixtureServer>();
        Api::setBaseAddress(server->baseAddress());
        Api::setConnectTimeoutMs(10000);
    }
    void cleanup() { server.reset(); }

    void videoListParams_data()
    {
        QTest::addColumn<VideoListQuery>("query");
        QTest::addColumn<QString>("expected");
        // Builds a query from the defaults with only the fields a row cares about changed.
        auto q = [](auto set) {
            VideoListQuery v;
            set(v);
            return v;
        };
        QTest::newRow("defaults") << VideoListQuery{} << "pg=1&num=25&pagesize=25";
        // 0, -1 and abc each leave out t altogether; only the 7 of a later row comes through as
        // t=7.
        QTest::newRow("type 0 dropped") << q([](auto &v) { v.typeId = "0"; }) << "pg=1&num=25&pagesize=25";
        QTest::newRow("type -1 dropped") << q([](auto &v) { v.typeId = "-1"; }) << "pg=1&num=25&pagesize=25";
        QTest::newRow("type abc dropped") << q([](auto &v) { v.typeId = "abc"; }) << "pg=1&num=25&pagesize=25";
        QTest::newRow("type 7") << q([](auto &v) { v.typeId = "7"; }) << "pg=1&num=25&pagesize=25&t=7";
        // Unlike a type of 0, a level of 0 is a real value and has to be sent.
        QTest::newRow("level 0 kept") << q([](auto &v) { v.level = 0; }) << "pg=1&num=25&pagesize=25&level=0";
        QTest::newRow("year older") << q([](auto &v) { v.year = "older"; }) << "pg=1&num=25&pagesize=25&year=1900-2000";
        // Three digits can name a decade: 199 becomes 1990-1999 and 205 becomes 2050-2059. Four
        // digits such as 1990 are passed on as they are.
        QTest::newRow("decade 199") << q([](auto &v) { v.year = "199"; }) << "pg=1&num=25&pagesize=25&year=1990-1999";
        QTest::newRow("decade 205") << q([](auto &v) { v.year = "205"; }) << "pg=1&num=25&pagesize=25&year=2050-2059";
        QTest::newRow("year 1990 as is") << q([](auto &v) { v.year = "1990"; }) << "pg=1&num=25&pagesize=25&year=1990";
        QTest::newRow("year 19 as is") << q([](auto &v) { v.year = "19"; }) << "pg=1&num=25&pagesize=25&year=19";
        // Three digits alone are not enough: 185 is no accepted decade and is sent unchanged, not
        // as 1850-1859.
        QTest::newRow("year 185 as is") << q([](auto &v) { v.year = "185"; }) << "pg=1&num=25&pagesize=25&year=185";
        QTest::newRow("empty texts dropped")
            << q([](auto &v) { v.year = ""; v.area = ""; v.order = ""; v.wd = ""; }) << "pg=1&num=25&pagesize=25";
        QTest::newRow("all, in order")
            << q([](auto &v) {
                   // The fields are set in a different order from the expected text, whose order
                   // comes from videoListParams. The single num of 12 feeds both num and pagesize.
                   v.wd = "x"; v.order = "hits"; v.area = "美国"; v.year = "2023"; v.typeId = "2"; v.level = 9;
                   v.page = 3; v.num = 12;
               })
            << "pg=3&num=12&pagesize=12&level=9&t=2&year=2023&area=美国&by=hits&wd=x";
    }
    void videoListParams()
    {
        QFETCH(VideoListQuery, query);
        QFETCH(QString, expected);
        QCOMPARE(queryText(Api::videoListParams(query)), expected);
    }

    void requestOnTheWire()
    {
        ConsoleCapture console;
        server->setReply("videolist", FixtureServer::json(R"({"list":[]})"));
        VideoListQuery q;
        q.typeId = "2";
        q.page = 3;
        q.year = "199";
        q.wd = "中文 &=";
        // The time is taken on both sides of the request, so t_rnd can be checked as a current
        // millisecond stamp without knowing its exact value.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        runTask(Api::getVideoList(q));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        const auto requests = server->requests();
        QCOMPARE(requests.size(), size_t(1));
        const auto &r = requests.front();
        QCOMPARE(QString::fromStdString(r.path), QStringLiteral("/api.php/provide/vod"));
        QCOMPARE(r.keys().join(','), QStringLiteral("ac,at,t_rnd,pg,num,pagesize,t,year,wd"));
        QCOMPARE(r.value("ac"), QStringLiteral("videolist"));
        QCOMPARE(r.value("at"), QStringLiteral("json"));
        const qint64 stamp = r.value("t_rnd").toLongLong();
        QVERIFY(stamp >= before && stamp <= after);
        QCOMPARE(r.value("year"), QStringLiteral("1990-1999"));
        // The text contains the separators & and =. It only comes back whole if they were encoded;
        // otherwise the server would have split the value and seen further keys.
        QCOMPARE(r.value("wd"), QStringLiteral("中文 &="));
        QCOMPARE(console.lines(), QStringList{"Requesting API: videolist"});
    }

    void chineseIsPercentEncodedAsUtf8()
    {
        // One Chinese character becomes its three UTF-8 bytes, and a space becomes %20, not a plus
        // sign.
        QCOMPARE(Api::encodeQuery({{"wd", "中"}, {"x", "a b&c"}}), QByteArray("wd=%E4%B8%AD&x=a%20b%26c"));
    }

    void overrideKeepsPosition()
    {
        // at and ac are already in the base query, so their new values replace the old ones in
        // place, whatever order they are given in. Only x is new and goes to the end, after t_rnd.
        const Query q = Api::composeQuery("list", {{"x", "1"}, {"at", "xml"}, {"ac", "config"}});
        QStringList keys;
        for (const auto &e : q)
            keys << e.first;
        QCOMPARE(keys.join(','), QStringLiteral("ac,at,t_rnd,x"));
        QCOMPARE(q[0].second, QStringLiteral("config"));
        QCOMPARE(q[1].second, QStringLiteral("xml"));
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("expectedKeys");
        QTest::addColumn<QString>("expectedLine");
        // The keys are deliberately out of alphabetical order, so a parser that sorted them would
        // give a,m,z and fail.
        const QByteArray obj = R"({"z":1,"a":{"b":[1,2]},"m":"x"})";
        QTest::newRow("200 object as text/html") << 200 << obj << "text/html; charset=utf-8" << "z,a,m" << "";
        QTest::newRow("200 object as json") << 200 << obj << "application/json" << "z,a,m" << "";
        // A success status other than 200 gives an empty result even with a good body, and logs no
        // error.
        QTest::newRow("201 ignored quietly") << 201 << obj << "application/json" << "" << "";
        QTest::newRow("204 no content") << 204 << QByteArray() << "text/html" << "" << "";
        QTest::newRow("404") << 404 << obj << "text/html" << "" << "Network Error (config): ";
        QTest::newRow("500") << 500 << QByteArray("oops") << "text/html" << "" << "Network Error (config): ";
        QTest::newRow("closed") << 200 << QByteArray("closed") << "text/html" << "" << "JSON Decode Error: ";
        // An empty body is passed over quietly, whereas broken text such as the truncated row is
        // logged as a decode error.
        QTest::newRow("empty body") << 200 << QByteArray() << "text/html" << "" << "";
        QTest::newRow("array") << 200 << QByteArray("[1,2]") << "application/json" << "" << "";
        QTest::newRow("string") << 200 << QByteArray("\"x\"") << "application/json" << "" << "";
        // The bytes ff and fe cannot occur in UTF-8, so the text is refused although its JSON
        // structure is sound.
        QTest::newRow("invalid utf-8") << 200 << QByteArray("{\"a\":\"\xff\xfe\"}") << "text/html" << ""
                                       << "JSON Decode Error: ";
        // The brackets balance, so this is well-formed JSON and only a limit on depth can refuse
        // it.
        QTest::newRow("deep nesting") << 200 << QByteArray(5000, '[') + QByteArray(5000, ']') << "text/html" << ""
                                      << "JSON Decode Error: ";
        QTest::newRow("truncated") << 200 << QByteArray("{\"list\":[") << "text/html" << "" << "JSON Decode Error: ";
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(QString, expectedKeys);
        QFETCH(QString, expectedLine);
        server->setReply("config", {status, body.toStdString(), contentType.toStdString(), 0, {}});
        ConsoleCapture console;
        const json::object reply = runTask(Api::getConfig());
        QCOMPARE(keysOf(reply), expectedKeys);
        // The first line is the "Requesting API" notice, which is written for every row here; what
        // follows is the error, if there is one.
        const QStringList lines = console.lines().mid(1);
        if (expectedLine.isEmpty()) {
            QCOMPARE(lines, QStringList());
        } else {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.front().startsWith(expectedLine), qPrintable(lines.front()));
        }
    }

    void redirectsAreFollowed()
    {
        // The target has another path and its own ac value, so the second reply can only be
        // reached by really following the redirect.
        server->setReply("config", {302, "", "text/html", 0, "/elsewhere?ac=moved"});
        server->setReply("moved", FixtureServer::json(R"({"data":{"app_name":"x"}})"));
        const json::object reply = runTask(Api::getConfig());
        QCOMPARE(keysOf(reply), QStringLiteral("data"));
    }

    void redirectLimit_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("followed");
        QTest::newRow("five redirects are followed") << 5 << true;
        QTest::newRow("a sixth is not") << 6 << false;
        QTest::newRow("a loop ends") << 1000 << false;
    }
    void redirectLimit()
    {
        QFETCH(int, hops);
        QFETCH(bool, followed);
        server->setHandler([hops](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
            // The first request has no hop and counts as 0. With hops at 5, requests 0 to 4 are
            // redirected and hop 5 gets the object: five redirects. With 6, one more is needed and
            // the client must give up.
            const int hop = r.value("hop").toInt();
            if (hop >= hops)
                return FixtureServer::json(R"({"data":{}})");
            return FixtureServer::Reply{302, "", "text/html", 0,
                                        "/api.php/provide/vod?ac=config&hop=" + std::to_string(hop + 1)};
        });
        ConsoleCapture console;
        const json::object reply = runTask(Api::getConfig());
        QCOMPARE(!reply.empty(), followed);
        QCOMPARE(console.linesStartingWith("Network Error (config): ").size(), followed ? 0 : 1);
    }

    void detailShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<bool>("throws");
        QTest::newRow("no list") << QByteArray("{}") << "" << false;
        QTest::newRow("null list") << QByteArray(R"({"list":null})") << "" << false;
        QTest::newRow("empty list") << QByteArray(R"({"list":[]})") << "" << false;
        QTest::newRow("first of two") << QByteArray(R"({"list":[{"vod_name":"A"},{"vod_name":"B"}]})") << "A" << false;
        QTest::newRow("list not a list") << QByteArray(R"({"list":"x"})") << "" << true;
        QTest::newRow("list of numbers") << QByteArray(R"({"list":[1]})") << "" << true;
        // Text that is not JSON counts as an empty reply and does not throw. The type error is
        // kept for JSON that parsed but has the wrong shape.
        QTest::newRow("not json") << QByteArray("closed") << "" << false;
    }
    void detailShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expectedName);
        QFETCH(bool, throws);
        server->setReply("detail", FixtureServer::json(body.toStdString()));
        bool threw = false;
        json::object record;
        // Only ApiTypeError is caught, so any other exception still fails the test. After a throw
        // the record stays empty, which matches the empty name those rows expect.
        try {
            record = runTask(Api::getDetail("42"));
        } catch (const ApiTypeError &) {
            threw = true;
        }
        QCOMPARE(threw, throws);
        QCOMPARE(textOf(record, "vod_name"), expectedName);
        QCOMPARE(server->requests().front().value("ids"), QStringLiteral("42"));
        QCOMPARE(server->requests().front().keys().join(','), QStringLiteral("ac,at,t_rnd,ids"));
    }

    void categoryShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expectedIds");
        QTest::newRow("array kept") << QByteArray(R"({"class":[{"type_id":2},{"type_id":1}]})") << "2,1";
        // The outer keys run 9, 1, 5 and the result must keep that order. The ids mix numbers and
        // strings, which textOf turns into the same kind of text.
        QTest::newRow("object flattened in order")
            << QByteArray(R"({"class":{"9":{"type_id":9},"1":{"type_id":"1"},"5":{"type_id":5}}})") << "9,1,5";
        QTest::newRow("missing") << QByteArray(R"({"list":[]})") << "";
        QTest::newRow("number") << QByteArray(R"({"class":5})") << "";
        QTest::newRow("not json") << QByteArray("closed") << "";
    }
    void categoryShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expectedIds);
        server->setReply("list", FixtureServer::json(body.toStdString()));
        const json::array classes = runTask(Api::getCategories());
        QStringList ids;
        for (const auto &c : classes)
            ids << textOf(c.as_object(), "type_id");
        QCOMPARE(ids.join(','), expectedIds);
        QCOMPARE(server->requests().front().keys().join(','), QStringLiteral("ac,at,t_rnd"));
    }

    // A reply past the size limit is dropped whether or not it announces its
    // length; one at the limit is read.
    void replyLimit_data()
    {
        // Bytes added to a body of exactly 100000, the limit set below: 0 still fits, 1 is already
        // too much.
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the limit") << 0 << false << true;
        QTest::newRow("past the limit, length announced") << 1 << false << false;
        QTest::newRow("past the limit, chunked") << 1 << true << false;
    }
    void replyLimit()
    {
        QFETCH(int, padding);
        QFETCH(bool, chunked);
        QFETCH(bool, read);
        const std::string body = configOfSize(100000 + padding);
        FixtureServer::Reply reply{200, body, "text/html", 0, {}};
        // Sent chunked, the reply announces no length, so the client can only notice the excess by
        // counting what it receives.
        reply.chunked = chunked;
        server->setReply("config", reply);
        const qint64 before = Api::replyLimitBytes();
        Api::setReplyLimitBytes(100000);
        ConsoleCapture console;
        const json::object got = runTask(Api::getConfig());
        // Put back before the comparisons, because a failing one returns at once and would leave
        // the small limit in place for later tests.
        Api::setReplyLimitBytes(before);
        QCOMPARE(keysOf(got), read ? QStringLiteral("data") : QString());
        QCOMPARE(console.linesStartingWith("Network Error (config): Reply larger than 100000 bytes").size(), read ? 0 : 1);
    }

    void refusedConnection()
    {
        // The port is noted before the server goes away; with nothing listening there any more,
        // the connection is refused.
        const int port = server->port();
        server.reset();
        Api::setBaseAddress(QStringLiteral("http://127.0.0.1:%1").arg(port));
        ConsoleCapture console;
        QVERIFY(runTask(Api::getCategories()).empty());
        QCOMPARE(console.linesStartingWith("Network Error (list): ").size(), 1);
    }

    void slowReplyIsNotCutOff()
    {
        Api::setConnectTimeoutMs(300);
        // The reply takes 1200 ms against a connect timeout of 300 ms. It must still be read,
        // since the timeout covers only the connecting and not the wait for an answer.
        server->setReply("config", {200, R"({"data":{}})", "text/html", 1200, {}});
        QCOMPARE(keysOf(runTask(Api::getConfig())), QStringLiteral("data"));
    }

#ifdef Q_OS_UNIX
    void connectTimeout()
    {
        // A listener that never accepts, with its queue filled: further
        // connection attempts get no answer at all.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one on bind; getsockname then
        // writes the chosen port back into addr.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
        QCOMPARE(::listen(listener, 0), 0);
        std::vector<int> fillers;
        // Four attempts are more than a queue of length 0 takes. The sockets are non-blocking,
        // because a connect that gets no answer would otherwise hang the test itself.
        for (int i = 0; i < 4; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(s, F_SETFL, O_NONBLOCK);
            ::connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
            fillers.push_back(s);
        }
        // Gives the fillers time to take up the queue before the client tries.
        QTest::qWait(100);

        Api::setBaseAddress(QStringLiteral("http://127.0.0.1:%1").arg(ntohs(addr.sin_port)));
        Api::setConnectTimeoutMs(500);
        ConsoleCapture console;
        QVERIFY(runTask(Api::getConfig()).empty());
        const QStringList errors = console.linesStartingWith("Network Error (config): ");
        QCOMPARE(errors.size(), 1);
        // The wording is checked too, so a refused connection, which also gives one error line,
        // does not pass for a timeout.
        QVERIFY2(errors.front().contains("timed out"), qPrintable(errors.front()));

        // The fillers stay open until the request has ended; closing them sooner could free the
        // queue and let the client connect.
        for (int s : fillers)
            ::close(s);
        ::close(listener);
    }
#endif

    void failedRequestLeavesClientUsable()
    {
        server->setReply("config", {500, "x", "text/html", 0, {}});
        QVERIFY(runTask(Api::getConfig()).empty());
        // The same name now gets a good reply, so a client still stuck on the earlier 500 would
        // show up as an empty result.
        server->setReply("config", FixtureServer::json(R"({"data":1})"));
        QCOMPARE(keysOf(runTask(Api::getConfig())), QStringLiteral("data"));
    }
};

// A core application is enough: it supplies the event loop for the requests and needs no display.
QTEST_GUILESS_MAIN(TestApi)
#include "tst_api.moc"
