// The demo catalogue's replies: the envelope and filters a deployment
// applies, its answers to bad input, and the oddities the catalogue carries
// on purpose so the screens meet them.

#include "catalogue.h"
#include "replies.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QRegularExpression>
#include <QTest>

#include <climits>
#include <set>

namespace json = boost::json;

namespace {

// A fixed day keeps the generated catalogue, and the year limits checked against it, the same
// whenever the tests run.
constexpr demo::Date kToday{2025, 6, 15};
// Only a prefix for the generated addresses: the tests call demo::reply() directly, and no server
// needs to listen here.
const std::string kBase = "http://127.0.0.1:8700";

const demo::Catalogue &catalogue()
{
    // Built on first use and shared by the tests; being const, it cannot carry changes from one
    // test to the next.
    static const demo::Catalogue c = demo::generate(kBase, kToday);
    return c;
}

// "ac=videolist&t=1" into parameters; values are taken as already decoded.
demo::Params params(const QString &query)
{
    demo::Params out;
    // Empty parts are skipped, so an empty query gives no parameters at all, which is what the "no
    // action lists" row relies on.
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // A key without "=" gets an empty value: eq is then -1, and left(-1) returns the whole
        // string.
        out.emplace(pair.left(eq).toStdString(), eq < 0 ? std::string() : pair.mid(eq + 1).toStdString());
    }
    return out;
}

json::object replyTo(const QString &query)
{
    const std::string body = demo::reply(catalogue(), params(query));
    // Parsing an empty body would throw, so it becomes an empty object. A test that must tell an
    // empty body from "{}" has to call demo::reply() itself.
    if (body.empty()) return {};
    return json::parse(body).as_object();
}

// The pointers refer into the reply, so the reply must outlive them; callers keep it in a named
// variable and do not pass a temporary.
std::vector<const json::object *> records(const json::object &reply)
{
    std::vector<const json::object *> out;
    for (const json::value &v : reply.at("list").as_array())
        out.push_back(&v.as_object());
    return out;
}

// Throws when the key is missing or its value is not a string, so a number sent where text is
// expected does not slip through.
std::string text(const json::object &record, const char *key)
{
    return std::string(record.at(key).as_string());
}

// The same strictness for numbers: "1" in quotes is not accepted as 1.
int number(const json::object &record, const char *key)
{
    return int(record.at(key).as_int64());
}

// Empty parts are kept, because codes and lists are later paired by index: "a$$$$$$b" split at
// "$$$" gives "a", "" and "b". An empty string gives one empty part, so the result has at least
// one element.
std::vector<std::string> split(const std::string &s, const std::string &separator)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = s.find(separator, start)) != std::string::npos; start = at + separator.size())
        out.push_back(s.substr(start, at - start));
    out.push_back(s.substr(start));
    return out;
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the test of the
// same name. A new test must be declared here as a slot to be run.
class TestDemoCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void envelope_data();
    void envelope();
    void unknownActionGivesEmptyBody();
    void sectionIncludesItsSubCategories();
    void yearsAreFilteredAsRanges();
    void ordersByTimeOrHits();
    void idsSelectThoseTitles();
    void listActionSendsCategoriesAndBriefRecords();
    void configHasNewerVersion();
    void addressesUseTheBaseAndEscapeSlashes();
    void catalogueCarriesItsOddities();
    void titlesThatPlay_data();
    void titlesThatPlay();
    void addressedEpisodesPointAtTheServer();
    void generationIsDeterministic();
    void featuredTitleIsTheSameEveryDay_data();
    void featuredTitleIsTheSameEveryDay();
};

void TestDemoCatalogue::envelope_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("page");
    // Text, not a number, because the reply sends its limit as a string.
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("listSize");
    // Whether the total counts the whole catalogue, that is, whether the query filters nothing
    // out.
    QTest::addColumn<bool>("totalIsAll");

    QTest::newRow("defaults to 20 a page") << "ac=videolist" << 1 << "20" << 20 << true;
    QTest::newRow("pagesize as the client sends it")
        << "ac=videolist&pg=1&num=25&pagesize=25" << 1 << "25" << 25 << true;
    QTest::newRow("num alone") << "ac=videolist&num=12" << 1 << "12" << 12 << true;
    QTest::newRow("pg=abc is page 1") << "ac=videolist&pg=abc&num=5" << 1 << "5" << 5 << true;
    QTest::newRow("pg=0 is page 1") << "ac=videolist&pg=0&num=5" << 1 << "5" << 5 << true;
    QTest::newRow("num=abc is the default") << "ac=videolist&num=abc" << 1 << "20" << 20 << true;
    // The page number comes back as asked, not clamped to the last page, and the total still
    // counts every title.
    QTest::newRow("page past the end is empty") << "ac=videolist&pg=999" << 999 << "20" << 0 << true;
    QTest::newRow("huge page size is capped") << "ac=videolist&num=100000" << 1 << "100" << 100 << true;
    QTest::newRow("no action lists") << "" << 1 << "20" << 20 << true;
    QTest::newRow("unknown ids give an empty list") << "ac=detail&ids=999999" << 1 << "20" << 0 << false;
    QTest::newRow("ids that are not numbers give an empty list")
        << "ac=detail&ids=abc" << 1 << "20" << 0 << false;
    QTest::newRow("unknown category gives an empty list") << "ac=videolist&t=999" << 1 << "20" << 0 << false;
    // A category that is not a number is ignored, while an unknown number, as in the row above,
    // filters everything out. A malformed year, in the row below, also matches nothing.
    QTest::newRow("t=abc is no filter") << "ac=videolist&t=abc" << 1 << "20" << 20 << true;
    QTest::newRow("malformed year matches nothing") << "ac=videolist&year=abc" << 1 << "20" << 0 << false;
    QTest::newRow("unknown area matches nothing") << "ac=videolist&area=火星" << 1 << "20" << 0 << false;
}

void TestDemoCatalogue::envelope()
{
    QFETCH(QString, query);
    QFETCH(int, page);
    QFETCH(QString, limit);
    QFETCH(int, listSize);
    QFETCH(bool, totalIsAll);

    const json::object reply = replyTo(query);
    QCOMPARE(number(reply, "code"), 1);
    QCOMPARE(text(reply, "msg"), std::string("数据列表"));
    QCOMPARE(number(reply, "page"), page);
    QCOMPARE(QString::fromStdString(text(reply, "limit")), limit);
    QCOMPARE(int(reply.at("list").as_array().size()), listSize);
    const int total = number(reply, "total");
    // Compares two truth values, so a row with false also proves that the filter took effect.
    QCOMPARE(total == int(catalogue().titles.size()), totalIsAll);
    const int size = limit.toInt();
    // Division rounded up: 301 titles at 20 a page give (301 + 19) / 20 = 16 pages, and a total of
    // 0 gives 0 pages. The limits in the rows are all positive, so size is not zero.
    QCOMPARE(number(reply, "pagecount"), (total + size - 1) / size);
}

void TestDemoCatalogue::unknownActionGivesEmptyBody()
{
    // Asks for the raw body, since replyTo() would make an empty one look like an empty object.
    QVERIFY(demo::reply(catalogue(), params("ac=nonsense")).empty());
    QVERIFY(demo::reply(catalogue(), params("ac=nonsense&t=1&pg=2")).empty());
}

void TestDemoCatalogue::sectionIncludesItsSubCategories()
{
    const json::object reply = replyTo("ac=videolist&t=1&num=100");
    std::set<int> typeIds;
    for (const json::object *r : records(reply)) {
        // type_id_1 holds the section and type_id the sub-category the title is filed under, so
        // asking for section 1 must also bring titles whose own type_id differs.
        QCOMPARE(number(*r, "type_id_1"), 1);
        typeIds.insert(number(*r, "type_id"));
    }
    QVERIFY2(typeIds.size() > 3, "titles of several sub-categories");
    // No title in the reply is filed directly under the section itself.
    QVERIFY(!typeIds.contains(1));

    // The smallest id found; the check on the set's size has already returned from the test if the
    // set were empty.
    const int sub = *typeIds.begin();
    const json::object subReply = replyTo(QStringLiteral("ac=videolist&num=100&t=%1").arg(sub));
    QVERIFY(number(subReply, "total") > 0);
    // Totals are compared, not list lengths, because a list is cut at 100 records and both could
    // reach that.
    QVERIFY(number(subReply, "total") < number(reply, "total"));
    for (const json::object *r : records(subReply))
        QCOMPARE(number(*r, "type_id"), sub);
}

void TestDemoCatalogue::yearsAreFilteredAsRanges()
{
    const json::object nineties = replyTo("ac=videolist&year=1990-1999&num=100");
    QVERIFY(number(nineties, "total") > 0);
    for (const json::object *r : records(nineties)) {
        // The year is sent as text; stoi() throws if it does not begin with a number.
        const int year = std::stoi(text(*r, "vod_year"));
        QVERIFY(year >= 1990 && year <= 1999);
    }
    const json::object single = replyTo("ac=videolist&year=2025&num=100");
    QVERIFY(number(single, "total") > 0);
    for (const json::object *r : records(single))
        QCOMPARE(text(*r, "vod_year"), std::string("2025"));
    // A range that begins before the oldest title is still a valid filter; only the total is
    // checked here.
    const json::object older = replyTo("ac=videolist&year=1900-2000");
    QVERIFY(number(older, "total") > 0);
}

void TestDemoCatalogue::ordersByTimeOrHits()
{
    const json::object byTime = replyTo("ac=videolist&by=time&num=50");
    // Times are compared as text, which follows the calendar only while they are written from year
    // down to second with fixed widths. "9999" sorts after a time beginning with "2025", so the
    // first record passes; equal times are allowed.
    std::string previous = "9999";
    for (const json::object *r : records(byTime)) {
        QVERIFY(text(*r, "vod_time") <= previous);
        previous = text(*r, "vod_time");
    }
    const json::object byHits = replyTo("ac=videolist&by=hits&num=50");
    // The largest int lets the first record pass whatever its hits; from then on each count may
    // equal the one before but not exceed it.
    int hits = INT_MAX;
    for (const json::object *r : records(byHits)) {
        QVERIFY(number(*r, "vod_hits") <= hits);
        hits = number(*r, "vod_hits");
    }
}

void TestDemoCatalogue::idsSelectThoseTitles()
{
    // One list mixes known ids, a word and an unknown number: the bad ones are passed over without
    // spoiling the rest. Comparing sets leaves the order of the records open.
    const json::object several = replyTo("ac=detail&ids=5,abc,17,999999");
    std::set<int> ids;
    for (const json::object *r : records(several))
        ids.insert(number(*r, "vod_id"));
    QCOMPARE(ids, (std::set<int>{5, 17}));

    const json::object one = replyTo("ac=detail&ids=17");
    QCOMPARE(records(one).size(), std::size_t(1));
    // A detail record carries its play links; the brief records of ac=list must not.
    QVERIFY(records(one).front()->contains("vod_play_url"));
}

void TestDemoCatalogue::listActionSendsCategoriesAndBriefRecords()
{
    const json::object reply = replyTo("ac=list");
    std::set<std::string> topLevel;
    int subCategories = 0;
    for (const json::value &v : reply.at("class").as_array()) {
        const json::object &c = v.as_object();
        // The kind is checked before the value is read, so an id sent as a string fails here with
        // a clear message and not through an exception further on.
        QVERIFY(c.at("type_id").is_int64());
        QVERIFY(c.at("type_pid").is_int64());
        // A parent of 0 marks a top-level category; any other value makes it a sub-category.
        if (c.at("type_pid").as_int64() == 0)
            topLevel.insert(text(c, "type_name"));
        else
            ++subCategories;
    }
    QCOMPARE(topLevel, (std::set<std::string>{"电影", "连续剧", "综艺", "动漫"}));
    QVERIFY(subCategories >= 8);
    // The vector of pointers is gone after this line, but the record itself lives in reply, so the
    // reference stays valid. front() needs at least one record in the list.
    const json::object &first = *records(reply).front();
    QVERIFY(first.contains("vod_name"));
    QVERIFY(!first.contains("vod_play_url"));
}

void TestDemoCatalogue::configHasNewerVersion()
{
    const json::object reply = replyTo("ac=config");
    const json::object &data = reply.at("data").as_object();
    QCOMPARE(text(data, "app_version"), std::string("9.9.9"));
    QCOMPARE(text(data, "app_site_url"), kBase);
    // Compared as one string, so the order of the areas and the bare commas between them count
    // too.
    QCOMPARE(text(data, "area"), std::string("大陆,香港,台湾,美国,韩国,日本"));
    // size() counts bytes, not characters: in UTF-8 a common Chinese character takes three, so 67
    // of them already exceed 200.
    QVERIFY(text(data, "app_notice").size() > 200);
    QVERIFY(!text(data, "app_download_pc").empty());
}

void TestDemoCatalogue::addressesUseTheBaseAndEscapeSlashes()
{
    const std::string body = demo::reply(catalogue(), params("ac=detail&ids=1"));
    // Searched in the raw body because parsing would hide the escapes: JSON reads "\/" as a plain
    // "/". The parsed record below then shows that the address comes out whole.
    QVERIFY(body.find("http:\\/\\/127.0.0.1:8700\\/posters\\/1.png") != std::string::npos);
    const json::object reply = json::parse(body).as_object();
    const json::object &record = *records(reply).front();
    QCOMPARE(text(record, "vod_pic"), kBase + "/posters/1.png");
}

void TestDemoCatalogue::catalogueCarriesItsOddities()
{
    // One pass over the catalogue counts each oddity, and the checks come after the loop. Where a
    // comparison is added to a counter, true counts as 1 and false as 0.
    int featured = 0, withoutSources = 0, emptyCodes = 0, bareEpisodes = 0, pageLinks = 0, plainSynopses = 0;
    std::size_t mostEpisodes = 0;
    std::set<std::string> areas;
    int oldest = 9999, newest = 0;
    for (const demo::Title &t : catalogue().titles) {
        const json::object &r = t.record;
        QVERIFY(r.at("vod_id").is_int64());
        QVERIFY(r.at("vod_score").is_string());
        featured += number(r, "vod_level") == 9;
        areas.insert(text(r, "vod_area"));
        oldest = std::min(oldest, t.year);
        newest = std::max(newest, t.year);
        plainSynopses += text(r, "vod_content").find('<') == std::string::npos;
        const std::string from = text(r, "vod_play_from");
        // Titles without sources are counted and left here; split() would otherwise return one
        // empty code and count them again under emptyCodes.
        if (from.empty()) {
            ++withoutSources;
            continue;
        }
        const auto codes = split(from, "$$$");
        const auto lists = split(text(r, "vod_play_url"), "$$$");
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // The code and the list at the same index make one source. A source with an empty code
            // is counted, and its episodes are left out of the other counts.
            if (codes[i].empty()) {
                ++emptyCodes;
                continue;
            }
            if (i >= lists.size()) continue;
            const auto episodes = split(lists[i], "#");
            mostEpisodes = std::max(mostEpisodes, episodes.size());
            for (const std::string &e : episodes) {
                const auto parts = split(e, "$");
                bareEpisodes += parts.size() == 1;
                const std::string &url = parts.size() > 1 ? parts[1] : parts[0];
                // rfind() from position 0 can match only at the start, so this counts links that
                // do not begin with "http".
                pageLinks += url.rfind("http", 0) != 0;
            }
        }
    }
    QVERIFY(featured >= 5);
    // These two are exact where the other oddities have a minimum: a second title without sources,
    // or a second empty code, fails the test.
    QCOMPARE(withoutSources, 1);
    QCOMPARE(emptyCodes, 1);
    QVERIFY(bareEpisodes > 0);
    QVERIFY(pageLinks > 0);
    QVERIFY(plainSynopses > 0);
    QVERIFY(mostEpisodes >= 300);
    QVERIFY(catalogue().titles.size() >= 300);
    QVERIFY(areas.size() >= 6);
    QVERIFY(oldest <= 1980);
    // The newest title belongs to the year the catalogue was generated for, here 2025, so the
    // result depends on the date passed to generate().
    QCOMPARE(newest, kToday.year);
}

// Each source of a title: its code and its episode links, as the player pairs them.
std::vector<std::pair<std::string, std::vector<std::string>>> sources(const json::object &record)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    const auto codes = split(text(record, "vod_play_from"), "$$$");
    const auto lists = split(text(record, "vod_play_url"), "$$$");
    // Stops at the shorter side. Codes "A$$$B" with lists "1$u#v" give A the links u and v; B has
    // no list and is dropped.
    for (std::size_t i = 0; i < codes.size() && i < lists.size(); ++i) {
        std::vector<std::string> links;
        for (const std::string &episode : split(lists[i], "#")) {
            const auto parts = split(episode, "$");
            links.push_back(parts.size() > 1 ? parts[1] : parts[0]);
        }
        out.emplace_back(codes[i], links);
    }
    return out;
}

const json::object &title(int id)
{
    // Relies on ids running from 1 in the order of the titles: id 17 is at index 16. An id of 0
    // turns into a huge index, and at() throws.
    return catalogue().titles.at(std::size_t(id - 1)).record;
}

void TestDemoCatalogue::titlesThatPlay_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("linkPattern");

    // Every source of 141 plays the minute-long clip, long enough to resume.
    QTest::newRow("resumable, HLS")
        << 141 << "demo_m3u8" << "^http://127\\.0\\.0\\.1:8700/media/hls/long/index\\.m3u8$";
    QTest::newRow("resumable, MP4") << 141 << "demo_mp4" << "^http://127\\.0\\.0\\.1:8700/media/long\\.mp4$";
    QTest::newRow("a link that answers 404")
        << 142 << "demo_broken" << "^http://127\\.0\\.0\\.1:8700/media/gone/(long|clip[1-4])\\.mp4$";
    QTest::newRow("a web page without a scheme is a page link")
        << 2 << "demo_page" << "^127\\.0\\.0\\.1:8700/play/page\\.html\\?vod=2&ep=[0-9]+$";
}

void TestDemoCatalogue::titlesThatPlay()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(QString, linkPattern);
    const QRegularExpression pattern(linkPattern);
    // Without this flag a mistyped or removed source code would match nothing in the loop, and the
    // test would pass without checking a link.
    bool found = false;
    for (const auto &[sourceCode, links] : sources(title(id))) {
        if (sourceCode != code.toStdString())
            continue;
        found = true;
        QVERIFY(!links.empty());
        for (const std::string &link : links)
            QVERIFY2(pattern.match(QString::fromStdString(link)).hasMatch(), link.c_str());
    }
    QVERIFY2(found, qPrintable(code));
}

void TestDemoCatalogue::addressedEpisodesPointAtTheServer()
{
    int media = 0;
    for (const demo::Title &t : catalogue().titles) {
        if (text(t.record, "vod_play_from").empty())
            continue;
        for (const auto &[code, links] : sources(t.record))
            for (const std::string &link : links) {
                // Links without a scheme are the page links counted as an oddity above; they carry
                // no base to compare.
                if (link.rfind("http", 0) != 0)
                    continue;
                // The slash after the base matters: without it an address on port 87001 would also
                // pass as one that begins with port 8700.
                QVERIFY2(link.rfind(kBase + "/", 0) == 0, link.c_str());
                media += link.find("/media/") != std::string::npos;
            }
    }
    // Shows that the loop really met media addresses in number, and did not pass because nearly
    // every link was skipped.
    QVERIFY(media > 1000);
    // The port is the one the server listens on, whatever it is.
    const demo::Catalogue elsewhere = demo::generate("http://127.0.0.1:41234", kToday);
    // Index 140 is title 141, one of those with playable media. Finding the other port in its
    // links shows that they follow the base passed in and not a fixed address.
    QVERIFY(text(elsewhere.titles.at(140).record, "vod_play_url").find("http://127.0.0.1:41234/media/") !=
            std::string::npos);
}

void TestDemoCatalogue::generationIsDeterministic()
{
    // Generated afresh from the same base and date, apart from the shared catalogue it is compared
    // with.
    const demo::Catalogue again = demo::generate(kBase, kToday);
    // Checked first, because the loop below uses one index for both lists. The records are then
    // compared as serialized text, so the order of the keys counts as well as the values.
    QCOMPARE(again.titles.size(), catalogue().titles.size());
    for (std::size_t i = 0; i < again.titles.size(); ++i)
        QCOMPARE(json::serialize(again.titles[i].record), json::serialize(catalogue().titles[i].record));
}

// The checks that drive the program open the featured block's title and
// expect title 2, on whatever day they run.
void TestDemoCatalogue::featuredTitleIsTheSameEveryDay_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("new year's day") << 2027 << 1 << 1;
    QTest::newRow("early january") << 2027 << 1 << 3;
    QTest::newRow("midsummer") << 2026 << 6 << 21;
    QTest::newRow("mid december") << 2026 << 12 << 18;
    // The day before the "new year's day" row, so the two together cross the turn of a year.
    QTest::newRow("new year's eve") << 2026 << 12 << 31;
    QTest::newRow("a leap day") << 2028 << 2 << 29;
}

void TestDemoCatalogue::featuredTitleIsTheSameEveryDay()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    // Each row generates a catalogue of its own, as the shared one is fixed to kToday.
    const demo::Catalogue dated = demo::generate(kBase, demo::Date{year, month, day});
    // Several titles have level 9, and a page of one returns just the first of them. The test
    // therefore pins the order of the featured titles as well as their level: moving another one
    // ahead of title 2 fails it.
    const std::string body = demo::reply(dated, params("ac=videolist&level=9&num=1&pagesize=1"));
    const json::object reply = json::parse(body).as_object();
    QCOMPARE(records(reply).size(), std::size_t(1));
    QCOMPARE(number(*records(reply).front(), "vod_id"), 2);
}

// Runs with a QCoreApplication, so no display is needed. The .moc include that follows is required
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDemoCatalogue)
#include "tst_demo_catalogue.moc"
