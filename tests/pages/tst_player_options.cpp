#include "catalogue/api.h"
#include "catalogue/recent_detail.h"
#include "pages/video_page/player_options.h"
#include "pages/video_page/video_page_state.h"
#include "store/persisted_keys.h"
#include "store/preferences_store.h"
#include "support/fake_media_engine.h"
#include "support/fixture_server.h"
#include "support/run_task.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orvanta;
using media::MediaTrack;
using orvanta::test::FakeMediaEngine;
using orvanta::test::FixtureServer;
using orvanta::test::runTask;

namespace {

// Three episodes of one source. (No "//" in a raw string: moc would read a
// comment there.)
const char *kTitle = "{\"code\":1,\"list\":[{\"vod_id\":42,\"vod_name\":\"测试影片\",\"vod_play_from\":\"mp4\","
                     "\"vod_play_url\":\"第1集$http:/" "/v.test/1.mp4#第2集$http:/" "/v.test/2.mp4#第3集$http:/"
                     "/v.test/3.mp4\"}]}";

MediaTrack track(MediaTrack::Kind kind, int id, const char *language, bool selected = false, const char *title = "")
{
    return {kind, id, QString::fromUtf8(title), QString::fromUtf8(language), selected};
}

// A file with Chinese and English audio and two subtitle tracks.
QList<MediaTrack> firstFile()
{
    return {track(MediaTrack::Kind::Audio, 1, "chi", true), track(MediaTrack::Kind::Audio, 2, "eng"),
            track(MediaTrack::Kind::Subtitle, 1, "chi", true), track(MediaTrack::Kind::Subtitle, 2, "eng")};
}

QStringList labels(ChoiceListModel *model)
{
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i).data(ChoiceListModel::LabelRole).toString() +
                   (model->index(i).data(ChoiceListModel::CurrentRole).toBool() ? QStringLiteral("*") : QString());
    return out;
}

} // namespace

// The player's options over a fake engine: the chips mpv's tracks make, the
// choices carried to the next episode, speed, the intro and outro marks and
// the countdown to the next episode.
class TestPlayerOptions : public QObject
{
    Q_OBJECT

    FixtureServer m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    QPointer<FakeMediaEngine> m_engine;

    std::unique_ptr<VideoPageState> open(int episode = 0)
    {
        auto state = std::make_unique<VideoPageState>();
        state->setVideoId(QStringLiteral("42"));
        state->setEpisodeIndex(episode);
        media::setEngineFactory([this] {
            auto engine = std::make_unique<FakeMediaEngine>();
            engine->setAutoComplete(true);
            m_engine = engine.get();
            return engine;
        });
        state->start();
        for (ChoiceListModel *model : {state->options()->audioTracks(), state->options()->subtitleTracks(),
                                       state->options()->speeds()})
            new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, state.get());
        return state;
    }
    int opens() const { return int(m_engine->calls().filter(QStringLiteral("open ")).size()); }
    void store(const QString &key, qint64 value)
    {
        runTask(runTask(store::PreferencesStore::open())->writeInt(key, value));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Api::setBaseAddress(m_server.baseAddress());
    }
    void init()
    {
        store::PreferencesStore::closeShared();
        m_folder = std::make_unique<QTemporaryDir>();
        store::PreferencesStore::setFolder(m_folder->path());
        m_server.setReply("detail", FixtureServer::json(kTitle));
        m_server.setReply("config", FixtureServer::json(R"({"code":1,"data":{}})"));
        // The fake ends files the moment a test says so.
        PlayerOptions::setPlayedAtLeastMs(0);
    }
    void cleanup()
    {
        RecentDetail::forget();
        store::PreferencesStore::closeShared();
        media::setEngineFactory({});
    }

    void trackLabels_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QString>("label");
        QTest::newRow("its title") << " 导演评论 " << "eng" << true << "导演评论";
        QTest::newRow("a known language") << "" << "eng" << true << "英语";
        QTest::newRow("three-letter Chinese") << "" << "chi" << false << "中文";
        QTest::newRow("an unknown code as it is") << "" << "tlh" << true << "tlh";
        QTest::newRow("not said") << "" << "und" << true << "音轨 3";
        QTest::newRow("nothing") << "" << "" << false << "字幕 3";
    }
    void trackLabels()
    {
        QFETCH(QString, title);
        QFETCH(QString, language);
        QFETCH(bool, audio);
        QFETCH(QString, label);
        const MediaTrack t{audio ? MediaTrack::Kind::Audio : MediaTrack::Kind::Subtitle, 7, title, language, false};
        QCOMPARE(player::trackLabel(t, 3), label);
    }

    void skipMarksText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("intro");
        QTest::addColumn<qint64>("outro");
        QTest::newRow("both") << R"({"intro":85,"outro":2530})" << qint64(85) << qint64(2530);
        QTest::newRow("intro only") << R"({"intro":5})" << qint64(5) << qint64(0);
        QTest::newRow("fractions, negatives and texts are dropped")
            << R"({"intro":5.5,"outro":-3})" << qint64(0) << qint64(0);
        QTest::newRow("a text") << R"({"intro":"85"})" << qint64(0) << qint64(0);
        QTest::newRow("no object") << "[85]" << qint64(0) << qint64(0);
        QTest::newRow("damaged") << R"({"intro":)" << qint64(0) << qint64(0);
    }
    void skipMarksText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, intro);
        QFETCH(qint64, outro);
        const player::SkipMarks marks = player::decodeSkipMarks(text);
        QCOMPARE(marks.intro, intro);
        QCOMPARE(marks.outro, outro);
        if (intro || outro)
            QCOMPARE(player::decodeSkipMarks(player::encodeSkipMarks(marks)), marks);
    }

    // One chip per track, 关闭 first among the subtitles; a single audio
    // track and no subtitles make no choice to show.
    void chipsFollowTheTracks()
    {
        auto state = open();
        PlayerOptions *options = state->options();
        QTRY_COMPARE(opens(), 1);
        QVERIFY(!options->hasAudioChoice());
        QVERIFY(!options->hasSubtitles());
        m_engine->setTracks({track(MediaTrack::Kind::Audio, 1, "", true)});
        QVERIFY(!options->hasAudioChoice());
        QVERIFY(!options->hasSubtitles());
        m_engine->setTracks(firstFile());
        QVERIFY(options->hasAudioChoice());
        QVERIFY(options->hasSubtitles());
        QCOMPARE(labels(options->audioTracks()), (QStringList{"中文*", "英语"}));
        QCOMPARE(labels(options->subtitleTracks()), (QStringList{"关闭", "中文*", "英语"}));

        m_engine->clearCalls();
        options->chooseAudio(1);
        options->chooseSubtitle(0);
        QCOMPARE(m_engine->calls(), (QStringList{"audio 2", "subtitle 0"}));
        QCOMPARE(labels(options->audioTracks()), (QStringList{"中文", "英语*"}));
        QCOMPARE(labels(options->subtitleTracks()), (QStringList{"关闭*", "中文", "英语"}));
    }

    // The choice holds for the screen's life: the next episode picks the
    // same language where it has one, and subtitles stay off.
    void choicesCarryToTheNextEpisode()
    {
        auto state = open();
        PlayerOptions *options = state->options();
        QTRY_COMPARE(opens(), 1);
        m_engine->setTracks(firstFile());
        options->chooseAudio(1);
        options->chooseSubtitle(0);
        state->playEpisode(1);
        QTRY_COMPARE(opens(), 2);
        m_engine->clearCalls();
        // The next file lists English second, with its default on Chinese.
        m_engine->setTracks({track(MediaTrack::Kind::Audio, 1, "chi", true), track(MediaTrack::Kind::Audio, 3, "ENG"),
                             track(MediaTrack::Kind::Subtitle, 1, "chi", true)});
        QCOMPARE(m_engine->calls(), (QStringList{"audio 3", "subtitle 0"}));
        QCOMPARE(labels(options->audioTracks()), (QStringList{"中文", "英语*"}));
        QCOMPARE(labels(options->subtitleTracks()), (QStringList{"关闭*", "中文"}));

        // A file without the chosen language keeps its own pick.
        state->playEpisode(2);
        QTRY_COMPARE(opens(), 1); // since the calls were cleared
        m_engine->clearCalls();
        m_engine->setTracks({track(MediaTrack::Kind::Audio, 1, "jpn", true)});
        QCOMPARE(m_engine->calls(), QStringList());
    }

    // Speed: the chip marks what the engine says, and the next player of the
    // run starts at it.
    void speedIsKeptForTheRun()
    {
        {
            auto state = open();
            QTRY_COMPARE(opens(), 1);
            QCOMPARE(labels(state->options()->speeds()),
                     (QStringList{"0.5×", "0.75×", "1.0×*", "1.25×", "1.5×", "2.0×"}));
            m_engine->clearCalls();
            state->options()->chooseSpeed(4);
            QCOMPARE(m_engine->calls(), QStringList{"speed 1.5"});
            QCOMPARE(m_engine->speed(), 1.5);
            QCOMPARE(labels(state->options()->speeds()).value(4), QStringLiteral("1.5×*"));
        }
        auto next = open();
        QVERIFY(m_engine->calls().contains(QStringLiteral("speed 1.5")));
        QCOMPARE(labels(next->options()->speeds()).value(4), QStringLiteral("1.5×*"));
        next->options()->chooseSpeed(2);
        QCOMPARE(PlayerOptions::runSpeed(), 1.0);
    }

    // A fresh episode starts at the intro's end; a later resume position wins.
    void introDecidesWhereEpisodesStart_data()
    {
        QTest::addColumn<qint64>("resume");
        QTest::addColumn<QString>("seek");
        QTest::newRow("fresh") << qint64(0) << "seek 5";
        QTest::newRow("resumed later") << qint64(30) << "seek 30";
        QTest::newRow("resumed inside the intro") << qint64(3) << "seek 5";
    }
    void introDecidesWhereEpisodesStart()
    {
        QFETCH(qint64, resume);
        QFETCH(QString, seek);
        runTask(runTask(store::PreferencesStore::open())
                    ->writeText(player::skipKey(QStringLiteral("42")), QStringLiteral(R"({"intro":5})")));
        if (resume)
            store(store::progressKey(QStringLiteral("42"), 0, 0), resume);
        auto state = open();
        QTRY_VERIFY(m_engine && m_engine->calls().filter(QStringLiteral("seek")).size() == 1);
        QCOMPARE(m_engine->calls().filter(QStringLiteral("seek")), QStringList{seek});
        QCOMPARE(state->options()->introLabel(), QStringLiteral("片头 00:05"));
    }

    // The chips set a mark at the position playing and clear it on a
    // second press; the marks are stored for the title.
    void marksAreSetAndCleared()
    {
        auto state = open();
        PlayerOptions *options = state->options();
        QTRY_COMPARE(opens(), 1);
        QCOMPARE(options->introLabel(), QStringLiteral("设为片头"));
        m_engine->setPosition(85.7);
        options->toggleIntro();
        m_engine->setPosition(2530.2);
        options->toggleOutro();
        QCOMPARE(options->introLabel(), QStringLiteral("片头 01:25"));
        QCOMPARE(options->outroLabel(), QStringLiteral("片尾 42:10"));
        QCOMPARE(runTask(player::loadSkipMarks(QStringLiteral("42"))), (player::SkipMarks{85, 2530}));
        options->toggleIntro();
        options->toggleOutro();
        QVERIFY(!options->introSet() && !options->outroSet());
        // A mark that contradicts the other clears it: the newer one wins.
        m_engine->setPosition(30);
        options->toggleOutro();
        m_engine->setPosition(40);
        options->toggleIntro();
        QCOMPARE(options->marks(), (player::SkipMarks{40, 0}));
        m_engine->setPosition(20);
        options->toggleOutro();
        QCOMPARE(options->marks(), (player::SkipMarks{0, 20}));
        options->toggleOutro();
        store::PreferencesStore::closeShared();
        QVERIFY(!runTask(store::PreferencesStore::open())->readText(player::skipKey(QStringLiteral("42"))));
    }

    // Auto-next off (the default): the outro pauses, as the end of the file
    // would, and nothing else starts.
    void outroEndsTheEpisode()
    {
        auto state = open();
        PlayerOptions *options = state->options();
        QTRY_COMPARE(opens(), 1);
        m_engine->setPosition(40);
        options->toggleOutro(); // set where playback stands: no end yet
        m_engine->setPosition(10);
        m_engine->clearCalls();
        m_engine->setPosition(39);
        QCOMPARE(m_engine->calls(), QStringList());
        m_engine->setPosition(40.1);
        m_engine->setPosition(41);
        QCOMPARE(m_engine->calls(), QStringList{"pause"});
        QCOMPARE(options->countdown(), 0);
        QTest::qWait(100);
        QCOMPARE(opens(), 0); // since the calls were cleared
    }

    // Auto-next on: the end (or the outro) counts down from 5, then the next
    // episode starts as if chosen; Back's cancel stops it; the last episode
    // counts nothing.
    void countdownToTheNextEpisode_data()
    {
        QTest::addColumn<bool>("byOutro");
        QTest::newRow("the file ends") << false;
        QTest::newRow("the outro") << true;
    }
    void countdownToTheNextEpisode()
    {
        QFETCH(bool, byOutro);
        store(store::autoNextKey(), 1);
        auto state = open();
        PlayerOptions *options = state->options();
        QTRY_COMPARE(opens(), 1);
        QTRY_VERIFY(options->autoNext());
        if (byOutro) {
            m_engine->setPosition(20);
            options->toggleOutro();
            m_engine->setPosition(5);
            m_engine->setPosition(20.5);
        } else {
            m_engine->setCompleted(true);
        }
        QCOMPARE(options->countdown(), 5);
        QVERIFY(!m_engine->calls().contains(QStringLiteral("pause")));
        QTRY_COMPARE_WITH_TIMEOUT(options->countdown(), 4, 1500);
        QCOMPARE(opens(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(state->currentEpisodeIndex(), 1, 6000);
        QTRY_COMPARE(opens(), 2);
        QCOMPARE(options->countdown(), 0);

        // Cancelled: nothing starts.
        m_engine->setCompleted(false);
        m_engine->setCompleted(true);
        QCOMPARE(options->countdown(), 5);
        options->cancelCountdown();
        QCOMPARE(options->countdown(), 0);
        QTest::qWait(1200);
        QCOMPARE(state->currentEpisodeIndex(), 1);

        // An episode chosen during the countdown plays; late positions of
        // the file before, past its outro, start no countdown.
        options->toggleOutro(); // at the fake's last position
        m_engine->setPosition(5);
        m_engine->setCompleted(false);
        m_engine->setCompleted(true);
        QCOMPARE(options->countdown(), 5);
        state->playEpisode(0);
        QCOMPARE(options->countdown(), 0);
        m_engine->setPosition(50);
        QCOMPARE(options->countdown(), 0);
        QTRY_COMPARE(state->currentEpisodeIndex(), 0);
        QTest::qWait(1200);
        QCOMPARE(state->currentEpisodeIndex(), 0);
        options->toggleOutro(); // cleared
        state->playEpisode(1);
        QTRY_COMPARE(state->currentEpisodeIndex(), 1);

        // The last episode ends as any file does.
        state->playEpisode(2);
        QTRY_COMPARE(opens(), 5);
        m_engine->setCompleted(false);
        m_engine->setCompleted(true);
        QCOMPARE(options->countdown(), 0);
    }

    // An episode watched to its end before opens there: it ends at once,
    // and that starts no countdown.
    void anEpisodeOpenedAtItsEndStartsNothing()
    {
        PlayerOptions::setPlayedAtLeastMs(PlayerOptions::kPlayedAtLeastMs);
        store(store::autoNextKey(), 1);
        store(store::progressKey(QStringLiteral("42"), 0, 0), 60);
        auto state = open();
        QTRY_COMPARE(opens(), 1);
        QTRY_VERIFY(state->options()->autoNext());
        m_engine->setCompleted(true);
        QCOMPARE(state->options()->countdown(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPlayerOptions)
#include "tst_player_options.moc"
