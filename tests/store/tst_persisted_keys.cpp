/*
 * Runs the search-history, watch-history and progress functions against a real preferences store
 * in a scratch folder and compares the results with exact values. Before each test row init()
 * makes a new scratch store; a test then seeds raw text through openStore() if it needs earlier
 * data, calls the function through runTask, and in most cases calls reopen() so that the check
 * goes through a new PreferencesStore::open(). Saved watch histories are compared as JSON text,
 * character for character, so member order, spacing and the way a number is written all count.
 * Other tests cover overlapping saves, a refused disk write and a simulated playback.
 */
#include "store/persisted_keys.h"
#include "store/preferences_store.h"

#include "core/json.h"
#include "support/console_capture.h"
#include "support/run_task.h"
#include "support/scratch_preferences.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <memory>

using namespace orvanta;
using namespace orvanta::store;
using orvanta::test::ConsoleCapture;
using orvanta::test::runTask;

namespace {

// The saveWatchHistory rows spell this number out inside their expected JSON, so the two must
// change together.
constexpr qint64 kTime = 1700000000000;

// After reopen() the tests call this again instead of using a pointer from before it.
PreferencesStore *openStore()
{
    return runTask(PreferencesStore::open());
}

// Text that does not parse, or is not an object, gives an empty Record and no failure here, so a
// mistyped row shows up only in a later comparison.
Record recordOf(const QByteArray &text)
{
    boost::system::error_code error;
    json::value value = parseJson(std::string_view(text.constData(), size_t(text.size())), error);
    // get_object() requires the value to be an object, so both checks come before it.
    return error || !value.is_object() ? Record() : value.get_object();
}

// A stored record as the player writes it, for seeding histories.
QString storedRecord(const QString &id, const QString &episode = QStringLiteral("e"))
{
    // The id goes in as raw JSON: 9 makes a numeric id, while "\"123\"" brings its own quotes and
    // makes a text id. Passing both texts to one arg() call fills them in a single pass, so a "%2"
    // inside an id would not be replaced.
    return QStringLiteral(R"({"vod_id":%1,"vod_name":"n","vod_pic":null,"vod_remarks":null,"time":1,)"
                          R"("position":10,"duration":100,"source_index":0,"episode_index":0,"episode_name":"%2"})")
        .arg(id, episode);
}

// Joined without spaces because the result is compared directly with the stored text.
QString storedList(const QStringList &records)
{
    return QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Both ends are included, so (100, 149) gives 50 records and (100, 149, 120) gives 49. The default
// skip of -1 matches nothing as long as the range starts at 0 or above.
QStringList numberedRecords(int from, int to, int skip = -1)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        if (i != skip)
            out << storedRecord(QString::number(i));
    return out;
}

} // namespace

class TestPersistedKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ScratchPreferences> m_prefs;

    // Used between the writes and the checks, so that a check does not rest on the store object
    // that made the writes.
    void reopen() { PreferencesStore::closeShared(); }

private slots:
    // Qt's test mode points the standard folders at test locations, away from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_prefs = std::make_unique<test::ScratchPreferences>();
        QVERIFY(m_prefs->isValid());
    }

    // Without this the old scratch store would still exist while init() constructs the next one,
    // because make_unique runs before the assignment destroys the old object.
    void cleanup() { m_prefs.reset(); }

    void searchHistory_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Newest first, from q9 down to q0, so ten.mid(0, 9) is q9 to q1: everything except the
        // oldest.
        QStringList ten;
        for (int i = 9; i >= 0; --i)
            ten << QStringLiteral("q%1").arg(i);

        QTest::newRow("empty query is never stored") << QStringList() << "" << QStringList();
        QTest::newRow("empty query leaves the list") << QStringList{"a"} << "" << QStringList{"a"};
        QTest::newRow("first query") << QStringList() << "x" << QStringList{"x"};
        QTest::newRow("new query goes in front") << QStringList{"a", "b"} << "c" << QStringList{"c", "a", "b"};
        QTest::newRow("repeat moves to front without growing") << QStringList{"a", "b", "c"} << "c"
                                                               << QStringList{"c", "a", "b"};
        QTest::newRow("eleventh drops the oldest") << ten << "new" << (QStringList{"new"} + ten.mid(0, 9));
        // q0 leaves the end before it goes in front, so the list stays at ten and nothing is
        // dropped. Cutting the list before removing the repeat could lose an entry here.
        QTest::newRow("repeat of the oldest in a full list keeps ten")
            << ten << "q0" << (QStringList{"q0"} + ten.mid(0, 9));
        QTest::newRow("case matters") << QStringList{"abc"} << "ABC" << QStringList{"ABC", "abc"};
        // Queries are compared without trimming or case folding, so " abc " and "abc" are two
        // entries.
        QTest::newRow("spaces are kept as typed") << QStringList{"abc"} << " abc " << QStringList{" abc ", "abc"};
        QTest::newRow("a blank query is a query") << QStringList() << " " << QStringList{" "};
    }
    void searchHistory()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // An empty list is not written, so those rows start with the key absent, which the last
        // check of this test depends on.
        if (!stored.isEmpty())
            QVERIFY(runTask(openStore()->writeTextList(searchHistoryKey(), stored)));

        // The caller hands in the current list and gets the new one back. This checks the returned
        // list; the check after reopen() covers what was saved.
        QCOMPARE(runTask(addSearchQuery(stored, query)), expected);

        reopen();
        QCOMPARE(runTask(loadSearchHistory()), expected);
        // An empty history must leave the key absent, which is different from storing an empty
        // list.
        if (expected.isEmpty())
            QCOMPARE(openStore()->readTextList(searchHistoryKey()), std::nullopt);
    }

    // A clear the disk refuses keeps the history, in memory as in the file.
    void failedClearKeepsTheHistory()
    {
        // Seeds one entry and then makes the disk refuse the clear. The clear must report false,
        // print one error line and leave the text readable from the same store object.
        QVERIFY(runTask(store::saveWatchHistory(recordOf(R"({"vod_id":1})"), PlaybackSnapshot{})));
        PreferencesStore *prefs = openStore();
        prefs->setMinimumWriteInterval(std::chrono::milliseconds(0));
        const std::optional<QString> stored = prefs->readText(watchHistoryKey());
        QVERIFY(stored);
        const QString file = QDir(m_prefs->path()).filePath(QStringLiteral("preferences.json"));
        QVERIFY(QFile::remove(file));
        // A folder with something in it now stands where the file was. A file cannot be written or
        // renamed over it, so the save behind the clear fails.
        QVERIFY(QDir(m_prefs->path()).mkpath(QStringLiteral("preferences.json/blocker")));
        ConsoleCapture console;
        QVERIFY(!runTask(store::clearWatchHistory()));
        QCOMPARE(prefs->readText(watchHistoryKey()), stored);
        QCOMPARE(console.linesStartingWith(QStringLiteral("Clear History Error: ")).size(), 1);
        // Once the disk takes writes again, the history is still there.
        QVERIFY(QDir(file).removeRecursively());
        // The original file was deleted above, so writing this unrelated key has to bring the
        // history back to disk from memory. The load after reopen() finds one entry only if it
        // did.
        QVERIFY(runTask(saveProgress(progressKey(QStringLiteral("1"), 0, 0), 40)));
        reopen();
        QCOMPARE(runTask(store::loadWatchHistory()).size(), 1);
    }

    // Stores one item of each kind, clears the two histories and checks after a reopen that the
    // progress value of 40 is still there.
    void clearingHistories()
    {
        runTask(addSearchQuery({}, QStringLiteral("a")));
        QVERIFY(runTask(store::saveWatchHistory(recordOf(R"({"vod_id":1})"), PlaybackSnapshot{})));
        QVERIFY(runTask(saveProgress(progressKey(QStringLiteral("1"), 0, 0), 40)));

        QVERIFY(runTask(clearSearchHistory()));
        QVERIFY(runTask(store::clearWatchHistory()));
        reopen();
        QCOMPARE(runTask(loadSearchHistory()), QStringList());
        QCOMPARE(runTask(store::loadWatchHistory()).size(), 0);
        // Progress outlives the watch history, so a replay still resumes.
        QCOMPARE(runTask(loadProgress(progressKey(QStringLiteral("1"), 0, 0))), 40);
    }

    void saveWatchHistory_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QByteArray>("video"); // empty: the title is not loaded yet
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<std::optional<QString>>("expected");
        using O = std::optional<QString>;
        // Members are expected in this fixed order whatever order the catalogue used: video123
        // lists them the other way round. Its vod_play_url is not copied, and the vod_remarks it
        // lacks becomes null.
        const QString record123 = QStringLiteral(
            R"({"vod_id":123,"vod_name":"A","vod_pic":"posters/a.jpg","vod_remarks":null,"time":1700000000000,)"
            R"("position":65,"duration":1320,"source_index":1,"episode_index":3,"episode_name":"第4集"})");
        const QByteArray video123(R"({"vod_play_url":"x","vod_pic":"posters/a.jpg","vod_name":"A","vod_id":123})");
        // The id "007" stays text, the name 12 stays a number, and the empty picture stays "" and
        // does not turn into null.
        const QString record7 = QStringLiteral(
            R"({"vod_id":"007","vod_name":12,"vod_pic":"","vod_remarks":"HD","time":1700000000000,)"
            R"("position":65,"duration":1320,"source_index":1,"episode_index":3,"episode_name":"第4集"})");
        const QByteArray video7(R"({"vod_remarks":"HD","vod_pic":"","vod_name":12,"vod_id":"007"})");

        // The fractions are cut, not rounded: 65.9 is stored as 65 and 1320.4 as 1320.
        QTest::newRow("members in their order, missing ones null")
            << O() << video123 << 65.9 << 1320.4 << true << O(storedList({record123}));
        QTest::newRow("members keep the JSON types the catalogue sent")
            << O() << video7 << 65.0 << 1320.0 << true << O(storedList({record7}));
        // A NaN duration stands for a length that is not known yet. JSON has no way to write NaN,
        // so 0 is stored.
        QTest::newRow("unknown length is stored as 0")
            << O() << QByteArray(R"({"vod_id":5})") << 12.0 << std::nan("") << true
            << O(QStringLiteral(R"([{"vod_id":5,"vod_name":null,"vod_pic":null,"vod_remarks":null,"time":1700000000000,)"
                                R"("position":12,"duration":0,"source_index":1,"episode_index":3,"episode_name":"第4集"}])"));
        // Ids are matched by their text, so the number 123 and the string "123" are one title. The
        // old record is removed and the new one goes in front.
        QTest::newRow("numeric id replaces the same title stored with a text id")
            << O(storedList({storedRecord("9"), storedRecord("\"123\"")})) << video123 << 65.0 << 1320.0 << true
            << O(storedList({record123, storedRecord("9")}));
        // The other side of matching by text: "007" replaces "007" but leaves the number 7 alone,
        // which a numeric comparison would have treated as equal.
        QTest::newRow("text id replaces the same title stored with a numeric id")
            << O(storedList({storedRecord("7"), storedRecord("\"007\"")})) << video7 << 65.0 << 1320.0 << true
            << O(storedList({record7, storedRecord("7")}));
        // The episode plays no part in the match. Record 123 had another episode name and sat in
        // the middle, yet it is replaced and its neighbours keep their order.
        QTest::newRow("another episode of a stored title moves it to the front")
            << O(storedList({storedRecord("1"), storedRecord("123", "第1集"), storedRecord("2")})) << video123 << 65.0
            << 1320.0 << true << O(storedList({record123, storedRecord("1"), storedRecord("2")}));
        // The list holds at most 50: the new record plus 1 to 49 makes 50, and record 50, last and
        // therefore oldest, falls off.
        QTest::newRow("a new title with 50 stored drops the oldest")
            << O(storedList(numberedRecords(1, 50))) << video123 << 65.0 << 1320.0 << true
            << O(storedList(QStringList{record123} + numberedRecords(1, 49)));
        // Id 120 is already among 100 to 149. Taking it out leaves 49, so the new record brings
        // the list back to 50 and no other title is lost.
        QTest::newRow("a stored title with 50 stored keeps all others")
            << O(storedList(numberedRecords(100, 149))) << QByteArray(R"({"vod_id":120,"vod_name":"A"})") << 65.0
            << 1320.0 << true
            << O(storedList(QStringList{QStringLiteral(
                                R"({"vod_id":120,"vod_name":"A","vod_pic":null,"vod_remarks":null,"time":1700000000000,)"
                                R"("position":65,"duration":1320,"source_index":1,"episode_index":3,"episode_name":"第4集"})")}
                            + numberedRecords(100, 149, 120)));
        // Stored text that cannot be read as a list makes the save return false. Starting a new
        // list would overwrite whatever the text still holds.
        QTest::newRow("stored text that is not JSON is left alone")
            << O("[{\"vod_id\":1") << video123 << 65.0 << 1320.0 << false << O("[{\"vod_id\":1");
        QTest::newRow("stored JSON that is not an array is left alone")
            << O(R"({"vod_id":1})") << video123 << 65.0 << 1320.0 << false << O(R"({"vod_id":1})");
        QTest::newRow("title not loaded saves nothing") << O() << QByteArray() << 65.0 << 1320.0 << false << O();

        // Numbers a double cannot hold: stored records keep their text, and
        // what we write ourselves is always JSON.
        const QString odd = QStringLiteral(
            R"({"vod_id":123456789012345678901234567890,"vod_name":"B","vod_remarks":1e400,"time":1,"position":0.10000000000000001})");
        // The untouched record must come back character for character. Passing it through doubles
        // would lose digits of the 30-digit id and turn 1e400 into infinity.
        QTest::newRow("stored records keep numbers a double cannot hold")
            << O(storedList({odd, storedRecord("9")})) << video123 << 65.0 << 1320.0 << true
            << O(storedList({record123, odd, storedRecord("9")}));
        // The new record writes this id as a quoted string, which keeps all 30 digits. It still
        // matches the stored number with the same digits, so the old record is replaced and not
        // duplicated.
        QTest::newRow("a long numeric id still finds its stored record")
            << O(storedList({storedRecord("9"), odd}))
            << QByteArray(R"({"vod_id":123456789012345678901234567890,"vod_name":"B"})") << 65.0 << 1320.0 << true
            << O(QStringLiteral(R"([{"vod_id":"123456789012345678901234567890","vod_name":"B","vod_pic":null,"vod_remarks":null,)"
                                R"("time":1700000000000,"position":65,"duration":1320,"source_index":1,"episode_index":3,)"
                                R"("episode_name":"第4集"},)")
                 + storedRecord("9") + QLatin1Char(']'));
        // 1e400 overflows a double to infinity, which JSON cannot express, so both signs become
        // null.
        QTest::newRow("an out-of-range catalogue number is written as null")
            << O() << QByteArray(R"({"vod_id":5,"vod_name":"A","vod_pic":-1e400,"vod_remarks":1e400})") << 65.0 << 1320.0
            << true
            << O(QStringLiteral(R"([{"vod_id":5,"vod_name":"A","vod_pic":null,"vod_remarks":null,"time":1700000000000,)"
                                R"("position":65,"duration":1320,"source_index":1,"episode_index":3,"episode_name":"第4集"}])"));
        // 1e308 is a finite double but far beyond a 64-bit integer, and converting it directly
        // would be undefined behaviour in C++. It is stored as 0, as infinity is.
        QTest::newRow("positions beyond any whole number are 0")
            << O() << QByteArray(R"({"vod_id":5})") << 1e308 << double(INFINITY) << true
            << O(QStringLiteral(R"([{"vod_id":5,"vod_name":null,"vod_pic":null,"vod_remarks":null,"time":1700000000000,)"
                                R"("position":0,"duration":0,"source_index":1,"episode_index":3,"episode_name":"第4集"}])"));
    }
    void saveWatchHistory()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QByteArray, video);
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(bool, saved);
        QFETCH(std::optional<QString>, expected);
        if (stored)
            QVERIFY(runTask(openStore()->writeText(watchHistoryKey(), *stored)));
        // Starts after the seeding write, so the captured lines come from the save and the reads
        // that follow.
        ConsoleCapture console;

        // The source index 1, episode index 3 and episode name set here are the same for every row
        // and are repeated in the expected JSON above.
        PlaybackSnapshot moment;
        moment.timeMs = kTime;
        moment.positionSeconds = position;
        moment.durationSeconds = duration;
        moment.sourceIndex = 1;
        moment.episodeIndex = 3;
        moment.episodeName = QStringLiteral("第4集");
        const std::optional<Record> record = video.isEmpty() ? std::nullopt : std::optional(recordOf(video));
        QCOMPARE(runTask(store::saveWatchHistory(record, moment)), saved);

        reopen();
        QCOMPARE(openStore()->readText(watchHistoryKey()), expected);
        // This picks the two rows whose stored text is not a list. The row without a loaded title
        // also returns false, but it has nothing stored and is not checked for a console line.
        if (stored && !saved)
            QCOMPARE(console.linesStartingWith(QStringLiteral("Save History Error: ")).size(), 1);
    }

    // Saves started without waiting (marks repeat within a second) must each
    // see the previous one, leaving one record per title.
    void overlappingSavesKeepOneRecordPerTitle()
    {
        const Record a = recordOf(R"({"vod_id":1})");
        const Record b = recordOf(R"({"vod_id":"2"})");
        // Opens the store first, so that the saves below overlap on the history and not on opening
        // the store.
        openStore();
        // QCoro tasks start running when they are called, so all six saves are begun before the
        // first one is awaited.
        std::vector<QCoro::Task<bool>> saves;
        for (const Record &video : {a, b, a, a, b, a})
            saves.push_back(store::saveWatchHistory(video, PlaybackSnapshot{}));
        for (auto &save : saves)
            QVERIFY(runTask(std::move(save)));
        const QList<WatchEntry> entries = runTask(store::loadWatchHistory());
        // The id 1 was saved four times and "2" twice, which must leave two records. The last save
        // was for 1, so it comes first.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].videoId, QStringLiteral("1"));
        QCOMPARE(entries[1].videoId, QStringLiteral("2"));
    }

    void loadWatchHistory_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QStringList>("expected"); // id|name|pic|episode|time|fraction
        QTest::addColumn<QString>("consoleLine");
        using O = std::optional<QString>;
        QTest::newRow("nothing stored") << O() << QStringList() << QString();
        QTest::newRow("nulls read as empty texts")
            << O(R"([{"vod_id":1,"vod_name":null,"vod_pic":null,"episode_name":null,"time":5,"position":30,"duration":60}])")
            << QStringList{"1||||5|0.5"} << QString();
        QTest::newRow("missing members read as empty and 0")
            << O(R"([{"vod_id":"a","time":5}])") << QStringList{"a||||5|0"} << QString();
        // The fraction is not capped: 70 / 60 prints as 1.16667 at six digits.
        QTest::newRow("position past the length is more than whole")
            << O(R"([{"vod_id":1,"vod_name":"n","vod_pic":"p","episode_name":"e","time":5,"position":70,"duration":60}])")
            << QStringList{"1|n|p|e|5|1.16667"} << QString();
        // A length of 0 gives a fraction of 0 and avoids the division.
        QTest::newRow("zero length gives no progress")
            << O(R"([{"vod_id":1,"time":5,"position":70,"duration":0}])") << QStringList{"1||||5|0"} << QString();
        // Records 1, 3 and 4 have a text time, no time and a fractional time. They stay in the
        // list and are counted in one console line. Record 2 is newer than 5, but the stored order
        // stands and nothing is sorted by time.
        QTest::newRow("records without an integer time are kept without one, in order")
            << O(R"([{"vod_id":1,"time":"5"},{"vod_id":2,"time":9},{"vod_id":3},{"vod_id":4,"time":1.5},)"
                 R"({"vod_id":5,"time":8}])")
            << QStringList{"1||||-|0", "2||||9|0", "3||||-|0", "4||||-|0", "5||||8|0"}
            << "Load History Error: 3 records without an integer";
        // The number, the null, the string and the empty array are the four skipped elements; the
        // one record among them is still loaded.
        QTest::newRow("elements that are not records are skipped")
            << O(R"([7,{"vod_id":2,"time":9},null,"x",[]])") << QStringList{"2||||9|0"}
            << "Load History Error: skipped 4 elements";
        // Each row has one value outside the whole-number range. It reads as 0 whether it is the
        // position or the duration, so the fraction is 0 in all three, and nothing is printed.
        QTest::newRow("positions beyond any whole number read as 0")
            << O(R"([{"vod_id":1,"time":5,"position":1e308,"duration":60},{"vod_id":2,"time":5,"position":30,"duration":-1e308},)"
                 R"({"vod_id":3,"time":5,"position":30,"duration":1e400}])")
            << QStringList{"1||||5|0", "2||||5|0", "3||||5|0"} << QString();
        // 30.0 and 6e1 are whole numbers in another notation, so this is 30 / 60.
        QTest::newRow("a whole number written with a fraction part still counts")
            << O(R"([{"vod_id":1,"time":5,"position":30.0,"duration":6e1}])") << QStringList{"1||||5|0.5"} << QString();
        // Loading gives an empty list and one console line here, whereas saving over such text is
        // refused.
        QTest::newRow("not an array reads as empty") << O(R"({"vod_id":1,"time":5})") << QStringList()
                                                     << "Load History Error: the stored watch history is not";
        QTest::newRow("not JSON reads as empty") << O("[{") << QStringList()
                                                 << "Load History Error: the stored watch history is not";
    }
    void loadWatchHistory()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QStringList, expected);
        QFETCH(QString, consoleLine);
        if (stored)
            QVERIFY(runTask(openStore()->writeText(watchHistoryKey(), *stored)));
        ConsoleCapture console;

        QStringList actual;
        for (const WatchEntry &e : runTask(store::loadWatchHistory()))
            actual << QStringList{e.videoId, e.name, e.pic, e.episodeName,
                                  e.hasTime ? QString::number(e.timeMs) : QStringLiteral("-"),
                                  QString::number(e.watchedFraction(), 'g', 6)}
                          .join(QLatin1Char('|'));
        QCOMPARE(actual, expected);
        // A row must either print nothing or print its expected line exactly once, so several bad
        // records may not produce a line each.
        if (consoleLine.isEmpty())
            QVERIFY(console.lines().isEmpty());
        else
            QCOMPARE(console.linesStartingWith(consoleLine).size(), 1);
    }

    void progressKeyForm_data()
    {
        QTest::addColumn<QString>("videoId");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numeric id") << "123" << 0 << 4 << "progress_123_0_4";
        QTest::newRow("no padding") << "9" << 10 << 100 << "progress_9_10_100";
        // Chained arg() calls would break this id: filling in the source 1 and then the episode 2
        // would also replace the "%1" and "%2" inside it, giving "progress_2x1_2_%3".
        QTest::newRow("id with placeholders stays as it is") << "%2x%1" << 1 << 2 << "progress_%2x%1_1_2";
    }
    void progressKeyForm()
    {
        QFETCH(QString, videoId);
        QFETCH(int, source);
        QFETCH(int, episode);
        QFETCH(QString, expected);
        QCOMPARE(progressKey(videoId, source, episode), expected);
    }

    // A mark is a position whose whole seconds are a multiple of 5, starting at 10. So 10.8 gives
    // 10 and 3605.2 gives 3605, while 5, 7 and 12 give nothing.
    void progressMarks_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<qint64>("expected"); // -1: nothing written
        QTest::newRow("start") << 0.0 << qint64(-1);
        QTest::newRow("5 is not written") << 5.0 << qint64(-1);
        QTest::newRow("5.9 is still 5") << 5.9 << qint64(-1);
        QTest::newRow("7 is not a mark") << 7.0 << qint64(-1);
        QTest::newRow("just before 10") << 9.999 << qint64(-1);
        QTest::newRow("10 is the first mark") << 10.0 << qint64(10);
        QTest::newRow("fraction dropped") << 10.8 << qint64(10);
        QTest::newRow("later mark") << 3605.2 << qint64(3605);
        QTest::newRow("between marks") << 12.0 << qint64(-1);
        QTest::newRow("negative") << -10.0 << qint64(-1);
        // NaN, infinity and 1e308 have no 64-bit integer value, so they must be turned away before
        // the conversion.
        QTest::newRow("not a number") << std::nan("") << qint64(-1);
        QTest::newRow("infinite") << double(INFINITY) << qint64(-1);
        QTest::newRow("beyond any whole number") << 1e308 << qint64(-1);
    }
    void progressMarks()
    {
        QFETCH(double, position);
        QFETCH(qint64, expected);
        QCOMPARE(progressMark(position).value_or(-1), expected);
    }

    // Position reports as the player gets them (several per second), with the
    // writes dropped unawaited as the player does.
    void playbackLeavesProgressAndHistory_data()
    {
        QTest::addColumn<double>("playedTo");
        QTest::addColumn<qint64>("progress");
        QTest::addColumn<int>("historySize");
        QTest::newRow("7 seconds leave no trace") << 7.0 << qint64(0) << 0;
        QTest::newRow("9.75 seconds leave no trace") << 9.75 << qint64(0) << 0;
        QTest::newRow("10 seconds store 10") << 10.0 << qint64(10) << 1;
        // Marks fall at 10 and 15, and the later one overwrites the progress. Both saves are for
        // the same title, so the history has one entry.
        QTest::newRow("19 seconds store 15") << 19.0 << qint64(15) << 1;
    }
    void playbackLeavesProgressAndHistory()
    {
        QFETCH(double, playedTo);
        QFETCH(qint64, progress);
        QFETCH(int, historySize);
        const QString key = progressKey(QStringLiteral("42"), 0, 1);
        const Record video = recordOf(R"({"vod_id":42,"vod_name":"A"})");
        openStore();
        // Steps of 0.25 are exact in binary, so t reaches playedTo without drift. A mark second
        // that is played through is reported four times, such as 10, 10.25, 10.5 and 10.75, so the
        // same mark is saved repeatedly.
        for (double t = 0; t <= playedTo; t += 0.25) {
            if (const auto mark = progressMark(t)) {
                // The returned tasks are dropped here; a QCoro task keeps running without its
                // handle.
                saveProgress(key, *mark);
                PlaybackSnapshot moment;
                moment.positionSeconds = t;
                store::saveWatchHistory(video, moment);
            }
        }
        // Nothing has been awaited up to here, so the checks hold only if closing the store does
        // not lose the writes still under way.
        reopen();
        // The first two rows expect 0, which is what loading gives for a key that was never
        // written.
        QCOMPARE(runTask(loadProgress(key)), progress);
        QCOMPARE(runTask(store::loadWatchHistory()).size(), historySize);
    }
};

QTEST_GUILESS_MAIN(TestPersistedKeys)
#include "tst_persisted_keys.moc"
