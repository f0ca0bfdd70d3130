/*
 * Tests the player's state object without a window, against a local fixture server that supplies
 * the title and config replies and a fake media engine that logs the calls it gets. open() sets
 * the ids, installs the engine factory and starts the state. The tests then wait for the
 * asynchronous effects and compare the engine's log, the stored preferences, the captured console
 * lines or the wake log. init() restores default replies and an empty preferences folder, so a
 * test that needs another reply or a stored value must set it before it opens the screen. Further
 * tests check the link and duration functions and the marquee's timing with plain values.
 */
#include "catalogue/api.h"
#include "catalogue/play_link.h"
#include "catalogue/recent_detail.h"
#include "pages/video_page/marquee_text_state.h"
#include "pages/video_page/video_page_state.h"
#include "platform/platform.h"
#include "store/persisted_keys.h"
#include "store/preferences_store.h"
#include "support/console_capture.h"
#include "support/fake_media_engine.h"
#include "support/fixture_server.h"
#include "support/run_task.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orvanta;
using orvanta::test::ConsoleCapture;
using orvanta::test::FakeMediaEngine;
using orvanta::test::FixtureServer;

namespace {

// Two sources; the second has an empty name and is left out, the third
// takes its own list by position; the fourth has no list at all.
const char *kTitle = R"({"vod_id":42,"vod_name":"测试影片","vod_pic":"p.jpg","vod_remarks":"更新至3集",
    "vod_year":"2023",
    "vod_play_from":"m3u8$$$$$$mp4$$$web",
    "vod_play_url":"第1集$http://v.test/a/1.m3u8?t=9#第2集$http://v.test/a/2.m3u8#第3集$https://v.test/a/3$$$x$$$第1集$http://v.test/b/1.mp4"})";

// A catalogue link naming a local file, with a media extension.
const char *kLocalFileTitle = "{\"vod_id\":42,\"vod_play_from\":\"a\",\"vod_play_url\":\"1$file:/" "//etc/passwd.mp4\"}";

// One episode whose link holds a bar and a space in its query.
const char *kBarLinkTitle = "{\"vod_id\":42,\"vod_play_from\":\"a\","
                            "\"vod_play_url\":\"1$http://v.test/a/1.mp4?sig=a|b c\"}";

// The record is pasted in as raw JSON text with no escaping, so it must already be a complete
// object.
std::string detailReply(const std::string &record)
{
    return R"({"code":1,"list":[)" + record + "]}";
}

// Writes each request as a word into a list it does not own, so the order and number of requests
// can be compared. The list must outlive the last call.
class FakeWakeLock final : public platform::WakeLock
{
public:
    explicit FakeWakeLock(QStringList *log) : m_log(log) {}
    void setKeepAwake(bool keepAwake) override { *m_log << (keepAwake ? "awake" : "sleep"); }

private:
    QStringList *m_log;
};

} // namespace

// QTest runs all the functions on one object, so these members carry over from test to test unless
// init() or cleanup() resets them.
class TestVideoPageState : public QObject
{
    Q_OBJECT

    FixtureServer m_server;
    // Held by pointer so that init() can swap in a new folder for each test.
    std::unique_ptr<QTemporaryDir> m_folder;
    // The screen's side owns the engine; this only observes it and turns null when the engine is
    // deleted. Waits that begin with "m_engine &&" cover the time before the factory has run.
    QPointer<FakeMediaEngine> m_engine;
    QStringList m_wakeLog;

    // A screen opened on the title at these indexes, its engine the fake.
    std::unique_ptr<VideoPageState> open(int sourceIndex, int episodeIndex, bool autoComplete = true)
    {
        // The title is fetched after start() returns, so callers must wait before they look at
        // episodes or engine calls. Several tests use m_engine right after this, relying on
        // start() having made the engine by then.
        auto state = std::make_unique<VideoPageState>();
        state->setVideoId(QStringLiteral("42"));
        state->setSourceIndex(sourceIndex);
        state->setEpisodeIndex(episodeIndex);
        media::setEngineFactory([this, autoComplete] {
            auto engine = std::make_unique<FakeMediaEngine>();
            // With false, each stop and open stays pending until the test calls completeStop() or
            // completeOpen(), which lets it hold a start at a chosen point.
            engine->setAutoComplete(autoComplete);
            // Taken before the return hands ownership to the caller.
            m_engine = engine.get();
            return engine;
        });
        state->start();
        return state;
    }

    static QString storedText(const QString &key)
    {
        // A key that was never written reads as an empty string, which is how the tests recognise
        // "nothing stored".
        store::PreferencesStore *prefs = test::runTask(store::PreferencesStore::open());
        return prefs->readText(key).value_or(QString());
    }

private slots:
    void initTestCase()
    {
        // Moves Qt's standard locations to test folders, so a run leaves the user's own settings
        // alone.
        QStandardPaths::setTestModeEnabled(true);
        Api::setBaseAddress(m_server.baseAddress());
        // The services object is global, so one fake installed here serves all the tests and
        // writes to the same log.
        platform::services().wakeLock = std::make_unique<FakeWakeLock>(&m_wakeLog);
    }

    void init()
    {
        // The shared store must be closed before the folder changes: the assignment below deletes
        // the previous folder with its contents, and the next open has to read from the new one.
        store::PreferencesStore::closeShared();
        m_folder = std::make_unique<QTemporaryDir>();
        store::PreferencesStore::setFolder(m_folder->path());
        m_server.setReply("detail", FixtureServer::json(detailReply(kTitle)));
        m_server.setReply("config", FixtureServer::json(R"({"code":1,"data":{"app_notice":"公告"}})"));
        // Tests that count requests rely on starting from zero.
        m_server.clearRequests();
        m_wakeLog.clear();
    }

    void cleanup()
    {
        // A record left behind for title 42 would let the next test's screen skip its fetch and
        // play the wrong data.
        RecentDetail::forget();
        store::PreferencesStore::closeShared();
        // The factory made by open() captures this object, so it is dropped once the test is over.
        media::setEngineFactory({});
    }

    void linkClassification_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("direct");
        QTest::newRow("m3u8 anywhere") << "abc.m3u8x" << true;
        QTest::newRow("upper-case extension") << "ftp://host/A.MP4" << true;
        QTest::newRow("flv in the query") << "page?f=a.flv" << true;
        QTest::newRow("mkv") << "x.mkv" << true;
        QTest::newRow("http prefix") << "http://host/watch/1" << true;
        QTest::newRow("https prefix") << "https://host/watch/1" << true;
        QTest::newRow("upper-case scheme, no extension") << "HTTPS://host/watch" << false;
        QTest::newRow("other scheme, no extension") << "ftp://host/watch" << false;
        QTest::newRow("relative path") << "/watch/1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void linkClassification()
    {
        QFETCH(QString, link);
        QFETCH(bool, direct);
        QCOMPARE(isDirectLink(link), direct);
    }

    void referer_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("referer");
        QTest::newRow("no query") << "http://h/a.m3u8" << "http://h/a.m3u8";
        QTest::newRow("query") << "http://h/a.m3u8?k=1" << "http://h/a.m3u8";
        QTest::newRow("two question marks") << "http://h/a?b?c" << "http://h/a";
    }
    void referer()
    {
        QFETCH(QString, link);
        QFETCH(QString, referer);
        QCOMPARE(refererFor(link), referer);
    }

    // Only the scheme decides what the engine may open; what a URL may not
    // hold is escaped, escapes already there are kept.
    void mediaAddress_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("address"); // empty: refused
        QTest::newRow("plain") << "http://h/a.m3u8?k=1" << "http://h/a.m3u8?k=1";
        QTest::newRow("a bar in the query") << "http://h/a.mp4?a|b" << "http://h/a.mp4?a%7Cb";
        QTest::newRow("space, braces, caret, quote, backslash")
            << "https://h/a b.mp4?x={1}^\"\\" << "https://h/a%20b.mp4?x=%7B1%7D%5E%22%5C";
        // In "50%&" no two hex digits follow the percent, so the percent itself becomes %25. "%41"
        // is a whole escape and is neither doubled to %2541 nor decoded to "A".
        QTest::newRow("a stray percent, a kept escape") << "http://h/a.mp4?p=50%&q=%41" << "http://h/a.mp4?p=50%25&q=%41";
        QTest::newRow("non-ASCII path") << "http://h/视频.m3u8" << "http://h/%E8%A7%86%E9%A2%91.m3u8";
        // Unlike isDirectLink(), this accepts the scheme in either case and leaves its spelling as
        // it was.
        QTest::newRow("upper-case scheme") << "HTTP://h/a.mp4" << "HTTP://h/a.mp4";
        // This row and the next carry a media extension, which shows that an extension alone does
        // not get a link to the engine.
        QTest::newRow("a file") << "file:///etc/passwd.mp4" << "";
        QTest::newRow("another protocol") << "rtmp://h/live.flv" << "";
        QTest::newRow("no host") << "http:///a.mp4" << "";
        QTest::newRow("a space in the host") << "http://h h/a.mp4" << "";
    }
    void mediaAddress()
    {
        QFETCH(QString, link);
        QFETCH(QString, address);
        QCOMPARE(mediaAddressFor(link).value_or(QString()), address);
    }

    void formatDuration_data()
    {
        // Hours appear only from 3600 seconds on and may take more than two digits. Fractions are
        // cut, not rounded: 61.9 gives 01:01, where rounding would give 01:02.
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "00:00";
        QTest::newRow("59:59") << 3599.0 << "59:59";
        QTest::newRow("one hour") << 3600.0 << "01:00:00";
        QTest::newRow("100 hours") << 360000.0 << "100:00:00";
        QTest::newRow("fraction dropped") << 61.9 << "01:01";
        QTest::newRow("not a number") << qQNaN() << "00:00";
    }
    void formatDuration()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(VideoPageState::formatDuration(seconds), text);
    }

    void progressFraction()
    {
        // A duration of 0, as before the engine knows it, must not lead to a division; a position
        // past the end is held at 1.
        QCOMPARE(VideoPageState::progressFraction(5, 0), 0.0);
        QCOMPARE(VideoPageState::progressFraction(5, 10), 0.5);
        QCOMPARE(VideoPageState::progressFraction(50, 10), 1.0);
    }

    // The requested episode is opened with exactly the two headers, and a
    // stored position resumes it; the key uses the indexes after correction.
    void startsTheEpisodeWithHeadersAndResumes_data()
    {
        QTest::addColumn<int>("sourceIndex");
        QTest::addColumn<int>("episodeIndex");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("url");
        QTest::newRow("as asked") << 0 << 1 << "progress_42_0_1" << "http://v.test/a/2.m3u8";
        // Source 7 does not exist, so source 0 is taken, but the episode index 1 is valid there
        // and is kept.
        QTest::newRow("source past the end") << 7 << 1 << "progress_42_0_1" << "http://v.test/a/2.m3u8";
        // Index 1 is the mp4 source, since the unnamed one before it is dropped. Its list has one
        // episode, so episode 5 becomes 0 and the key ends in _1_0.
        QTest::newRow("episode past the end") << 1 << 5 << "progress_42_1_0" << "http://v.test/b/1.mp4";
    }
    void startsTheEpisodeWithHeadersAndResumes()
    {
        QFETCH(int, sourceIndex);
        QFETCH(int, episodeIndex);
        QFETCH(QString, key);
        QFETCH(QString, url);
        // Stored under the corrected key before the screen opens; a start that used the indexes as
        // asked would find nothing and never seek.
        test::runTask(store::saveProgress(key, 125));

        ConsoleCapture console;
        auto state = open(sourceIndex, episodeIndex);
        QTRY_VERIFY(m_engine && m_engine->calls().contains(QStringLiteral("seek 125")));
        // The whole log is compared, so the order counts too: stop comes first even for the first
        // episode, and the seek only after the open.
        QCOMPARE(m_engine->calls(),
                 QStringList({"stop", "open " + url, "header User-Agent: " + PlaybackSession::kUserAgent,
                              "header Referer: " + refererFor(url), "seek 125"}));
        QVERIFY(!state->isLoading());
        QVERIFY(state->isDirectLink());
        QCOMPARE(state->currentUrl(), url);
        QCOMPARE(state->statusText(), QStringLiteral("检测到直链，准备播放..."));
        QCOMPARE(console.linesStartingWith(QStringLiteral("检测到直链地址: ")),
                 QStringList{QStringLiteral("检测到直链地址: ") + url});
        // One request for the whole start; destroying the screen below must add exactly one
        // "sleep".
        QCOMPARE(m_wakeLog, QStringList{"awake"});

        state.reset();
        QCOMPARE(m_wakeLog, QStringList({"awake", "sleep"}));
    }

    // The record the detail screen has just received opens the player
    // without a round trip; another title's is no answer.
    void recentDetailSavesTheRoundTrip()
    {
        // The server offers a different record from the remembered one, so the opened address
        // tells which of the two was used.
        m_server.setReply("detail", FixtureServer::json(detailReply(kBarLinkTitle)));
        RecentDetail::remember(QStringLiteral("42"), json::parse(kTitle).as_object());
        auto state = open(0, 1);
        QTRY_VERIFY(m_engine && m_engine->calls().contains(QStringLiteral("open http://v.test/a/2.m3u8")));
        QVERIFY(m_server.requests(QStringLiteral("detail")).empty());

        // The same record under another id must be ignored, so this time the server's answer is
        // the one that plays.
        RecentDetail::remember(QStringLiteral("7"), json::parse(kTitle).as_object());
        // The second screen has already started when the assignment destroys the first.
        state = open(0, 0);
        QTRY_VERIFY(m_engine && !m_engine->calls().filter(QStringLiteral("open ")).isEmpty());
        QCOMPARE(m_engine->calls().filter(QStringLiteral("open ")), QStringList{"open http://v.test/a/1.mp4?sig=a%7Cb%20c"});
        // Counted over both openings: none for the first, one for the second.
        QCOMPARE(m_server.requests(QStringLiteral("detail")).size(), size_t(1));
    }

    // A link whose query holds characters a URL may not carry plays, sent
    // escaped; its Referer is still the link cut at "?".
    void linkThatNeedsEscapingPlays()
    {
        m_server.setReply("detail", FixtureServer::json(detailReply(kBarLinkTitle)));
        ConsoleCapture console;
        auto state = open(0, 0);
        QTRY_VERIFY(m_engine && !m_engine->calls().filter(QStringLiteral("open ")).isEmpty());
        QCOMPARE(m_engine->calls().filter(QStringLiteral("open ")), QStringList{"open http://v.test/a/1.mp4?sig=a%7Cb%20c"});
        QVERIFY(m_engine->calls().contains(QStringLiteral("header Referer: http://v.test/a/1.mp4")));
        QVERIFY(console.linesStartingWith(QStringLiteral("播放引擎初始化失败")).isEmpty());
        QCOMPARE(state->errorText(), QString());
    }

    void sourcesAndEpisodes()
    {
        auto state = open(0, 0);
        // Attached before the title arrives, so the model changes made while it loads are checked
        // as well.
        QAbstractItemModelTester chips(state->sources());
        QAbstractItemModelTester rows(state->episodes());
        QTRY_VERIFY(!state->isLoading());
        QCOMPARE(state->title(), QStringLiteral("测试影片"));
        QCOMPARE(state->subtitle(), QStringLiteral("更新至3集 · 2023"));
        // Four names in the record, less the empty one.
        QCOMPARE(state->packedSources().size(), 3);
        QStringList labels;
        for (int i = 0; i < state->sources()->rowCount(); ++i)
            labels << state->sources()->data(state->sources()->index(i), SourceListModel::LabelRole).toString();
        // Labels come from the position in the packed list, not from the names in the record.
        QCOMPARE(labels, QStringList({"主线路", "线路2", "线路3"}));
        QCOMPARE(state->currentEpisodes().size(), 3);

        // The web source has no list: one empty episode, a page link.
        ConsoleCapture console;
        state->switchSource(2);
        QTRY_COMPARE(console.linesStartingWith(QStringLiteral("检测到解析地址，启用 WebView: ")).size(), 1);
        QCOMPARE(state->currentEpisodes(), QList<Episode>{Episode{}});
        QVERIFY(!state->isDirectLink());
        QCOMPARE(state->statusText(), QStringLiteral("非直链，尝试网页解析..."));
        // contains() compares whole entries, so this looks for an open with an empty address,
        // which is what the empty episode's link would give.
        QVERIFY(!m_engine->calls().filter(QStringLiteral("open")).contains(QStringLiteral("open ")));
        QCOMPARE(state->currentSourceIndex(), 2);
        QVERIFY(state->sources()->data(state->sources()->index(2), SourceListModel::CurrentRole).toBool());
    }

    // The latest choice wins: an overtaken start opens nothing and seeks
    // nothing, so no episode's progress comes from another's playback.
    void overlappingStartsLeaveTheLastChoice()
    {
        // Episode 1 is the one overtaken below. If its start went on, the log would show "seek
        // 30"; episode 2 has nothing stored and must not seek.
        test::runTask(store::saveProgress(QStringLiteral("progress_42_0_1"), 30));
        auto state = open(0, 0, false);
        QTRY_COMPARE(m_engine->pendingStops(), 1);
        state->playEpisode(1);
        state->playEpisode(2);
        // Stops are completed one at a time with a turn of the event loop between them, so each
        // waiting start gets the chance to go on. completeStop() returns false once none is left.
        while (m_engine->completeStop())
            QTest::qWait(0);
        QTRY_COMPARE(m_engine->pendingOpens(), 1);
        QVERIFY(m_engine->completeOpen());
        // Subscribed: the start has read its progress and seeked if it would.
        QTRY_COMPARE(m_engine->positionListeners(), 1);
        QCOMPARE(m_engine->calls().filter(QStringLiteral("open ")), QStringList{"open https://v.test/a/3"});
        QCOMPARE(m_engine->calls().filter(QStringLiteral("seek")), QStringList());
        QCOMPARE(state->currentEpisodeIndex(), 2);
    }

    void closingMidLoadOrMidOpenCallsNothingAfter_data()
    {
        QTest::addColumn<bool>("duringOpen");
        QTest::newRow("title still loading") << false;
        QTest::newRow("open still pending") << true;
    }
    void closingMidLoadOrMidOpenCallsNothingAfter()
    {
        QFETCH(bool, duringOpen);
        // Gives the start a seek to make, so a start that went on after the close would show in
        // the log.
        test::runTask(store::saveProgress(QStringLiteral("progress_42_0_0"), 30));
        FixtureServer::Reply slow = FixtureServer::json(detailReply(kTitle));
        // The 300 ms keep the reply outstanding while the screen closes; the 500 ms wait further
        // down lets it arrive afterwards.
        slow.delayMs = duringOpen ? 0 : 300;
        m_server.setReply("detail", slow);
        auto state = open(0, 0, false);
        // Takes the start past its stop and holds it at the open, so the close falls between the
        // two.
        if (duringOpen) {
            QTRY_COMPARE(m_engine->pendingStops(), 1);
            QVERIFY(m_engine->completeStop());
            QTRY_COMPARE(m_engine->pendingOpens(), 1);
        }
        state->dispose();
        // The release happens within dispose() itself, not later; the fake is still there to be
        // read.
        QVERIFY(m_engine->isReleased());
        const QStringList atClose = m_engine->calls();
        QTest::qWait(500);
        QCOMPARE(m_engine->calls(), atClose);
        QCOMPARE(atClose.last(), QStringLiteral("release"));
    }

    void failedOrMalformedTitleEndsTheSpinner_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("consoleLine");
        QTest::newRow("server error") << 500 << "oops" << "";
        QTest::newRow("list of the wrong type") << 200 << R"({"list":{"a":1}})" << "Fetch Detail Error: ";
        QTest::newRow("no such title") << 200 << R"({"list":[]})" << "";
    }
    void failedOrMalformedTitleEndsTheSpinner()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, consoleLine);
        m_server.setReply("detail", FixtureServer::Reply{status, body.toStdString(), "text/html", 0, {}});
        ConsoleCapture console;
        auto state = open(0, 0);
        QTRY_VERIFY(!state->isLoading());
        QVERIFY(!state->hasDetail());
        QCOMPARE(state->currentEpisodes().size(), 0);
        // The engine exists but gets no call, not even the stop that begins an episode's start.
        QCOMPARE(m_engine->calls(), QStringList());
        // An empty consoleLine means the output is not checked for that row, not that it must be
        // silent.
        if (!consoleLine.isEmpty())
            QCOMPARE(console.linesStartingWith(consoleLine).size(), 1);
    }

    void engineNotificationsReachTheStatus()
    {
        ConsoleCapture console;
        auto state = open(0, 0);
        // The status lines below are compared without waiting, so the start has to reach its open
        // first.
        QTRY_COMPARE(m_engine->calls().filter(QStringLiteral("open")).size(), 1);
        m_engine->setBuffering(true);
        QCOMPARE(state->statusText(), QStringLiteral("正在缓冲数据..."));
        m_engine->setBuffering(false);
        QCOMPARE(state->statusText(), QStringLiteral("缓冲完成，尝试开播"));
        m_engine->notifyError(QStringLiteral("loading failed"));
        QCOMPARE(state->errorText(), QStringLiteral("loading failed"));
        QCOMPARE(console.linesStartingWith(QStringLiteral("播放器报错: ")), QStringList{"播放器报错: loading failed"});
        m_engine->setCompleted(true);
        QCOMPARE(console.linesStartingWith(QStringLiteral("播放状态改变: ")), QStringList{"播放状态改变: 已完成"});
        // The next episode clears the error.
        state->playEpisode(1);
        QTRY_COMPARE(state->errorText(), QString());
    }

    // The engine may only fetch from the web, whatever the catalogue sends.
    void refusesLinksThatAreNotWebAddresses()
    {
        m_server.setReply("detail", FixtureServer::json(detailReply(kLocalFileTitle)));
        ConsoleCapture console;
        auto state = open(0, 0);
        QTRY_COMPARE(console.linesStartingWith(QStringLiteral("播放引擎初始化失败: ")).size(), 1);
        QVERIFY(state->errorText().startsWith(QStringLiteral("初始化失败: ")));
        // The link is refused after the stop and before any open.
        QCOMPARE(m_engine->calls(), QStringList{"stop"});
    }

    // Marks at 10, 15, ... store the position and the history; earlier
    // seconds and seconds between marks store nothing.
    void positionMarksSaveProgressAndHistory()
    {
        auto state = open(0, 1);
        QTRY_COMPARE(m_engine->calls().filter(QStringLiteral("open")).size(), 1);
        QTRY_VERIFY(state->currentEpisodeIndex() == 1);
        // A position set before the state has subscribed would reach nobody.
        QTRY_COMPARE(m_engine->positionListeners(), 1);
        m_engine->setDuration(100);
        // 9.9 is still second 9, and 5 is a multiple of five but lies below the first mark at 10.
        m_engine->setPosition(9.9);
        m_engine->setPosition(5);
        // Saving is asynchronous, so its absence can only be seen after giving it time to happen.
        QTest::qWait(50);
        QCOMPARE(storedText(store::watchHistoryKey()), QString());
        // Only the whole second counts: 10.4 is the mark at 10, and 10 is what gets stored.
        m_engine->setPosition(10.4);
        QTRY_VERIFY(!storedText(store::watchHistoryKey()).isEmpty());
        store::PreferencesStore *prefs = test::runTask(store::PreferencesStore::open());
        QCOMPARE(prefs->readInt(QStringLiteral("progress_42_0_1")), std::optional<qint64>(10));
        const QJsonArray history = QJsonDocument::fromJson(storedText(store::watchHistoryKey()).toUtf8()).array();
        QCOMPARE(history.size(), 1);
        const QJsonObject record = history.first().toObject();
        QCOMPARE(record.value("vod_id").toInt(), 42);
        QCOMPARE(record.value("episode_name").toString(), QStringLiteral("第2集"));
        QCOMPARE(record.value("position").toInt(), 10);
        QCOMPARE(record.value("duration").toInt(), 100);

        // After a switch only the new episode's key is written.
        state->playEpisode(2);
        QTRY_COMPARE(m_engine->calls().filter(QStringLiteral("open")).size(), 2);
        QTRY_COMPARE(state->currentEpisodeIndex(), 2);
        // Still one listener: the old episode's subscription has gone and was not added to.
        QTRY_COMPARE(m_engine->positionListeners(), 1);
        m_engine->setPosition(15);
        QTRY_COMPARE(prefs->readInt(QStringLiteral("progress_42_0_2")), std::optional<qint64>(15));
        QCOMPARE(prefs->readInt(QStringLiteral("progress_42_0_1")), std::optional<qint64>(10));
    }

    // The remote's and keyboard's media keys; F and F11 are the screen's.
    void mediaKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("used");
        // Nothing is stored, so the volume starts at 100 and moves in steps of 5: 95, 90, then
        // back to 95.
        QTest::newRow("volume down twice, then up")
            << QList<int>{Qt::Key_Minus, Qt::Key_VolumeDown, Qt::Key_Equal}
            << QStringList{"volume 95", "volume 90", "volume 95"} << true;
        QTest::newRow("mute and back") << QList<int>{Qt::Key_M, Qt::Key_VolumeMute}
                                       << QStringList{"muted true", "muted false"} << true;
        // The first toggle pauses, so the play key has something to resume and toggles again. Stop
        // only pauses; the episode stays open.
        QTest::newRow("play/pause, play while paused, pause, stop")
            << QList<int>{Qt::Key_MediaTogglePlayPause, Qt::Key_MediaPlay, Qt::Key_MediaPause, Qt::Key_MediaStop}
            << QStringList{"togglePause", "togglePause", "pause", "pause"} << true;
        QTest::newRow("full screen is not the player's") << QList<int>{Qt::Key_F, Qt::Key_F11} << QStringList{} << false;
        QTest::newRow("a letter") << QList<int>{Qt::Key_Q} << QStringList{} << false;
    }
    void mediaKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, calls);
        QFETCH(bool, used);
        auto state = open(0, 0);
        QTRY_COMPARE(m_engine->positionListeners(), 1);
        // Drops the calls made by the start, so the log holds only what the keys cause.
        m_engine->clearCalls();
        for (int key : keys)
            QCOMPARE(state->handleMediaKey(key), used);
        QCOMPARE(m_engine->calls(), calls);
        // Asked for the first key of each row only, so true is expected just for the row that
        // begins with F.
        QCOMPARE(VideoPageState::isFullScreenKey(keys.first()), keys.first() == Qt::Key_F);
    }

    // An episode at its end plays again from the start; one merely paused
    // goes on where it is.
    void playAtTheEndStartsOver()
    {
        auto state = open(0, 0);
        QTRY_COMPARE(m_engine->positionListeners(), 1);
        m_engine->clearCalls();
        // Paused but not completed: no seek may come before the toggle.
        m_engine->setPlaying(false);
        state->togglePlay();
        QCOMPARE(m_engine->calls(), QStringList{"togglePause"});

        m_engine->clearCalls();
        // Now at the end and completed. The seek has to come before the toggle, and the play key
        // follows the same rule as togglePlay().
        m_engine->setPosition(100);
        m_engine->setCompleted(true);
        QVERIFY(state->handleMediaKey(Qt::Key_MediaPlay));
        QCOMPARE(m_engine->calls(), QStringList({"seek 0", "togglePause"}));
    }

    void nextAndPreviousEpisodeKeys()
    {
        auto state = open(0, 0);
        QTRY_COMPARE(m_engine->positionListeners(), 1);
        // The key counts as used even with nowhere to go, so the caller does not pass it on.
        QVERIFY(state->handleMediaKey(Qt::Key_MediaPrevious)); // none before the first
        QVERIFY(state->handleMediaKey(Qt::Key_MediaNext));
        QTRY_COMPARE(state->currentEpisodeIndex(), 1);
        // One open for the first episode and one for the next; a third would mean that the
        // previous key had restarted the first.
        QTRY_COMPARE(m_engine->calls().filter(QStringLiteral("open ")).size(), 2);
    }

    // The stored volume is applied when the player opens; a change is kept
    // for the next player.
    void volumeIsKept()
    {
        test::runTask(store::saveVolume(40));
        auto state = open(0, 0);
        QTRY_VERIFY(m_engine->calls().contains(QStringLiteral("volume 40")));
        state->changeVolume(-1);
        state->changeVolume(-1);
        // mid(1) skips the "volume 40" sent at opening. Each change is a step of 5: 40, 35, 30.
        QCOMPARE(m_engine->calls().filter(QStringLiteral("volume")).mid(1), QStringList({"volume 35", "volume 30"}));
        QCOMPARE(state->hintText(), QStringLiteral("音量 30%"));
        QCOMPARE(test::runTask(store::loadVolume()), std::optional<int>(30));
    }

    void hideTimer()
    {
        auto state = open(0, 0);
        QVERIFY(state->showControls());
        QTRY_VERIFY_WITH_TIMEOUT(!state->showControls(), 5000);
        state->resetHideTimer();
        QVERIFY(state->showControls());
        state->dispose();
        // A reset after dispose() leaves the controls as they were, shown since the reset above.
        state->resetHideTimer();
        QTest::qWait(50);
        QVERIFY(state->showControls());
    }

    void skipsNeverGoBelowZero()
    {
        auto state = open(0, 0);
        QTRY_COMPARE(m_engine->calls().filter(QStringLiteral("open")).size(), 1);
        m_engine->clearCalls();
        state->skipBack(3);
        state->skipForward(3);
        // The results fit a ten-second step counted from the given position: 3 - 10 = -7 is held
        // at 0, and 3 + 10 is 13.
        QCOMPARE(m_engine->calls(), QStringList({"seek 0", "seek 13"}));
    }

    void announcement_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("error");
        QTest::newRow("text") << R"({"data":{"app_notice":"欢迎"}})" << "欢迎" << false;
        QTest::newRow("null") << R"({"data":{"app_notice":null}})" << "" << false;
        QTest::newRow("no data") << R"({"list":[]})" << "" << false;
        // A missing or null notice is an ordinary empty one; a value of the wrong type also leaves
        // it empty but is logged as an error.
        QTest::newRow("a number") << R"({"data":{"app_notice":5}})" << "" << true;
    }
    void announcement()
    {
        QFETCH(QString, config);
        QFETCH(QString, notice);
        QFETCH(bool, error);
        m_server.setReply("config", FixtureServer::json(config.toStdString()));
        ConsoleCapture console;
        auto state = std::make_unique<VideoPageState>();
        // Created before start(), so the signal cannot be missed. It comes once whether the notice
        // was read or failed, which makes it the one thing to wait for in every row.
        QSignalSpy settled(state.get(), &VideoPageState::announcementSettled);
        state->setVideoId(QStringLiteral("42"));
        media::setEngineFactory([] { return std::make_unique<FakeMediaEngine>(); });
        state->start();
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(state->appNotice(), notice);
        QCOMPARE(console.linesStartingWith(QStringLiteral("Fetch Announcement Error: ")).size(), error ? 1 : 0);
    }

    // 50 units a second, in whole pixels, back to the start at the end.
    void marqueeMovesWithTime()
    {
        MarqueeTextState marquee;
        marquee.setViewWidth(100);
        marquee.setContentWidth(90);
        marquee.advanceTo(1000);
        QCOMPARE(marquee.offset(), 0.0); // fits: no movement
        // 160 in a view of 100 leaves 60 units to scroll; the offset starts again when it reaches
        // that.
        marquee.setContentWidth(160);
        QSignalSpy moved(&marquee, &MarqueeTextState::offsetChanged);
        // The argument is the time in milliseconds since the start, not a step: 40 ms at 50 units
        // a second is 2 units, and the 50 below gives 2.5, not 4.5.
        marquee.advanceTo(40);
        QCOMPARE(marquee.offset(), 2.0);
        marquee.advanceTo(50); // 2.5 units: not a whole pixel further
        QCOMPARE(marquee.offset(), 2.0);
        // An advance that does not change the offset sends no signal.
        QCOMPARE(moved.count(), 1);
        marquee.advanceTo(1300); // 65 units, past the end of 60
        QCOMPARE(marquee.offset(), 5.0);
        marquee.setPixelsPerUnit(1.5); // 2.5 units is 3.75 pixels: 3 of them
        // The three whole pixels are turned back into units: 3 / 1.5 = 2.
        marquee.advanceTo(50);
        QCOMPARE(marquee.offset(), 2.0);
        marquee.setPixelsPerUnit(4);
        // Here 2.5 units are exactly 10 pixels, so nothing is cut off.
        marquee.advanceTo(50);
        QCOMPARE(marquee.offset(), 2.5);
    }

    void marqueeStartsAfterItsDelayOnlyWhenShown()
    {
        MarqueeTextState shown;
        shown.begin();
        QVERIFY(!shown.scrolling());
        QTRY_VERIFY_WITH_TIMEOUT(shown.scrolling(), 2000);

        MarqueeTextState hidden;
        hidden.setShown(false);
        hidden.begin();
        // Waits past the delay, so a hidden line that started anyway would be caught.
        QTest::qWait(MarqueeTextState::kStartDelayMs + 100);
        QVERIFY(!hidden.scrolling());
        // An announcement that comes late shows the line: it scrolls then.
        hidden.setShown(true);
        // Showing the line starts the delay afresh; it does not scroll at once, though the first
        // delay is long over.
        QVERIFY(!hidden.scrolling());
        QTRY_VERIFY_WITH_TIMEOUT(hidden.scrolling(), 2000);
    }
};

// A core application without a window is enough for the event loop, timers and network used here.
// The include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestVideoPageState)
#include "tst_video_page_state.moc"
