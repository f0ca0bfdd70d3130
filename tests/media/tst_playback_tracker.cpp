#include "media/playback_tracker.h"

#include <QTest>

using orvanta::media::PlaybackTracker;

namespace {

// Plays a script of mpv's events into a tracker and writes down what it
// notifies, one line each: "pos 25", "failure <text>". Steps:
//   open, accepted, start <entry>, loaded, stop   the file's course
//   seek <s> (notes "send <s>" when it goes to mpv), reply ok|refused,
//   seekevent, restart                            a seek's course
//   pos <s>, eof, length <s>, idle yes|no, cache yes|no   observed properties
//   end eof|error|stop <entry>                    end-file ("failed" as mpv's text)
//   log <prefix> error|warn <text...>             a log line
//   at <ms>                                       the time, for what follows
//   tick                                          the tracker's deadline fires
QStringList play(PlaybackTracker &tracker, const QStringList &steps)
{
    QStringList out;
    qint64 now = 0;
    const auto collect = [&] {
        if (const auto p = tracker.takePosition())
            out << QStringLiteral("pos %1").arg(*p);
        if (const auto f = tracker.takeFailure())
            out << QStringLiteral("failure ") + *f;
    };
    for (const QString &step : steps) {
        const QStringList w = step.split(u' ');
        const QString &verb = w[0];
        if (verb == QLatin1String("open"))
            tracker.fileOpening();
        else if (verb == QLatin1String("stop"))
            tracker.forgetFile();
        else if (verb == QLatin1String("accepted"))
            tracker.loadAccepted();
        else if (verb == QLatin1String("start"))
            tracker.fileStarted(w[1].toLongLong());
        else if (verb == QLatin1String("loaded")) {
            if (const auto target = tracker.fileLoaded())
                out << QStringLiteral("send %1").arg(*target);
        } else if (verb == QLatin1String("seek")) {
            if (const auto target = tracker.seekRequested(w[1].toDouble()))
                out << QStringLiteral("send %1").arg(*target);
        } else if (verb == QLatin1String("reply"))
            tracker.seekReplied(w[1] == QLatin1String("ok"), now);
        else if (verb == QLatin1String("seekevent"))
            tracker.seekStarted();
        else if (verb == QLatin1String("restart"))
            tracker.playbackRestarted(now);
        else if (verb == QLatin1String("pos"))
            tracker.timePos(w[1].toDouble());
        else if (verb == QLatin1String("length"))
            tracker.duration(w[1].toDouble());
        else if (verb == QLatin1String("eof"))
            tracker.eofReached(true, now);
        else if (verb == QLatin1String("idle"))
            tracker.coreIdle(w[1] == QLatin1String("yes"));
        else if (verb == QLatin1String("cache"))
            tracker.pausedForCache(w[1] == QLatin1String("yes"));
        else if (verb == QLatin1String("end")) {
            using R = PlaybackTracker::EndReason;
            const R reason = w[1] == QLatin1String("eof") ? R::Eof : w[1] == QLatin1String("error") ? R::Error : R::Stop;
            tracker.fileEnded(w[2].toLongLong(), reason, QStringLiteral("failed"), now);
        } else if (verb == QLatin1String("log")) {
            tracker.logLine(w[1], w[2] == QLatin1String("error") ? PlaybackTracker::LogLevel::Error
                                                                 : PlaybackTracker::LogLevel::Warning,
                            w.mid(3).join(u' '), now);
        } else if (verb == QLatin1String("at"))
            now = w[1].toLongLong();
        else if (verb == QLatin1String("tick")) {
            if (const auto deadline = tracker.deadline()) {
                now = std::max(now, *deadline);
                tracker.timeReached(now);
            }
        } else
            qFatal("unknown step %s", qPrintable(step));
        collect();
    }
    return out;
}

const QStringList kPlaying{"open", "accepted", "start 1", "loaded", "restart", "idle no", "pos 0.04", "pos 3.5"};

} // namespace

class TestPlaybackTracker : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("notified");

        QTest::newRow("positions are notified once a second")
            << QStringList{"open", "accepted", "start 1", "loaded", "pos 0", "pos 0.5", "pos 1.2", "pos 1.9", "pos 0.7"}
            << QStringList{"pos 0", "pos 1.2", "pos 0.7"};

        // A seek shows its target at once and holds mpv's older positions
        // back until playback restarts there.
        QTest::newRow("seek: the target shows at once, the restart releases")
            << kPlaying + QStringList{"seek 40", "pos 3.6", "reply ok", "pos 4.1", "seekevent", "pos 40", "restart", "pos 41.2"}
            << QStringList{"pos 0.04", "pos 3.5", "send 40", "pos 40", "pos 41.2"};
        // mpv hands out the queued events before a changed position: the
        // restart can come before the position it restarted at.
        QTest::newRow("seek: a restart before its position does not show the old one")
            << kPlaying + QStringList{"seek 40", "reply ok", "seekevent", "restart", "pos 40.04", "pos 41.2"}
            << QStringList{"pos 0.04", "pos 3.5", "send 40", "pos 40", "pos 40.04", "pos 41.2"};
        QTest::newRow("seek: a restart with no position after it releases after a moment")
            << kPlaying + QStringList{"seek 40", "reply ok", "seekevent", "at 100", "restart", "at 200", "tick"}
            << QStringList{"pos 0.04", "pos 3.5", "send 40", "pos 40", "pos 3.5"};
        QTest::newRow("quick skips build on the last target")
            << kPlaying + QStringList{"seek 13.5", "seek 23.5", "reply ok", "seekevent", "pos 13.5", "reply ok", "seekevent", "pos 23.5", "restart"}
            << QStringList{"pos 0.04", "pos 3.5", "send 13.5", "pos 13.5", "send 23.5", "pos 23.5"};

        // A stream mpv cannot seek in: the seek is accepted, refused in the
        // log, and no seek event comes; playback goes on from where it is.
        QTest::newRow("refused seek: the log line releases the hold")
            << QStringList{"open", "accepted", "start 1", "seek 25", "loaded", "reply ok",
                           "log cplayer error Cannot seek in this stream.", "restart", "pos 0.04", "pos 1.0", "pos 5.0"}
            << QStringList{"pos 25", "send 25", "pos 0.04", "pos 1", "pos 5"};
        QTest::newRow("refused seek without a word: the time bound releases")
            << kPlaying + QStringList{"seek 30", "at 100", "reply ok", "pos 3.9", "pos 4.2", "at 1000", "tick", "pos 5.1"}
            << QStringList{"pos 0.04", "pos 3.5", "send 30", "pos 30", "pos 4.2", "pos 5.1"};
        QTest::newRow("a started seek waits for its restart however long")
            << kPlaying + QStringList{"seek 30", "reply ok", "seekevent", "pos 30", "at 20000", "tick", "pos 30", "restart"}
            << QStringList{"pos 0.04", "pos 3.5", "send 30", "pos 30"};
        QTest::newRow("an error answer releases at once")
            << kPlaying + QStringList{"seek 30", "reply refused", "pos 3.9", "pos 4.2"}
            << QStringList{"pos 0.04", "pos 3.5", "send 30", "pos 30", "pos 3.5", "pos 4.2"};

        // A file mpv can open but not read: it ends before playback moves.
        QTest::newRow("end before the first frame is a failure")
            << QStringList{"open", "accepted", "start 1", "log ffmpeg error AVHWDeviceContext: Cannot load libcuda.so.1",
                           "log ffmpeg error Cannot seek backward in linear streams!",
                           "loaded", "restart", "pos 0", "at 10", "eof", "tick"}
            << QStringList{"pos 0", "failure 无法播放此文件: Cannot seek backward in linear streams!"};
        QTest::newRow("the end of a file that played is no failure")
            << kPlaying + QStringList{"length 8", "eof", "tick"} << QStringList{"pos 0.04", "pos 3.5"};
        // A stream cut off mid-file (its server gone) ends far before its
        // length: that is a failure, not the end of the episode.
        QTest::newRow("an end long before the length is a failure")
            << kPlaying + QStringList{"length 300", "pos 22.9", "eof", "tick"}
            << QStringList{"pos 0.04", "pos 3.5", "pos 22.9", "failure 播放提前结束，连接可能已中断"};
        QTest::newRow("a resume past the end is no failure")
            << QStringList{"open", "accepted", "start 1", "seek 500", "loaded", "reply ok", "seekevent", "pos 99.9", "eof", "tick"}
            << QStringList{"pos 500", "send 500", "pos 99.9"};

        // A failed file waits for mpv's explanation, a moment at most.
        QTest::newRow("an error end waits for the error line")
            << QStringList{"open", "accepted", "start 1", "log ffmpeg warn HTTP error 404 Not Found", "end error 1",
                           "log cplayer error Failed to open http://x/a.mp4."}
            << QStringList{"failure failed: HTTP error 404 Not Found"};
        QTest::newRow("the status line may come after mpv's error")
            << QStringList{"open", "accepted", "start 1", "end error 1", "log cplayer error Failed to open http://x/a.mp4.",
                           "log ffmpeg warn HTTP error 500 Internal Server Error"}
            << QStringList{"failure failed: HTTP error 500 Internal Server Error"};
        QTest::newRow("an error end with no line is told after the wait")
            << QStringList{"open", "accepted", "start 1", "at 50", "end error 1", "at 500", "tick"}
            << QStringList{"failure failed"};
        // Errors belong to the file they came from.
        QTest::newRow("a failure still waiting when the next file opens is dropped")
            << QStringList{"open", "accepted", "start 1", "end error 1", "stop", "open", "tick", "accepted", "start 2", "tick"}
            << QStringList{};
        QTest::newRow("the end of an earlier file is not the new file's")
            << QStringList{"open", "accepted", "start 1", "loaded", "open", "end error 1", "accepted", "start 2",
                           "end error 1", "tick"}
            << QStringList{};
        QTest::newRow("a failure long after the start is not explained by the start's lines")
            << QStringList{"open", "accepted", "start 1", "log ffmpeg warn early line", "loaded", "restart", "pos 0.04",
                           "end error 1", "tick"}
            << QStringList{"pos 0.04", "failure failed"};
    }
    void rules()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, notified);
        PlaybackTracker tracker;
        QCOMPARE(play(tracker, steps), notified);
    }

    // Buffering: a stall for data, and the wait for a new file's first frame.
    void buffering()
    {
        PlaybackTracker tracker;
        play(tracker, {"open", "accepted"});
        QVERIFY(tracker.buffering());
        play(tracker, {"start 1", "loaded", "restart"});
        QVERIFY(!tracker.buffering());
        play(tracker, {"cache yes"});
        QVERIFY(tracker.buffering());
        play(tracker, {"cache no", "stop"});
        QVERIFY(!tracker.buffering());
    }
};

QTEST_APPLESS_MAIN(TestPlaybackTracker)
#include "tst_playback_tracker.moc"
