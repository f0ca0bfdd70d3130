#pragma once

#include "media/completion.h"
#include "media/media_engine.h"

#include <QStringList>

#include <deque>
#include <memory>

namespace orvanta::test {

// A media engine for tests of what drives one. It plays nothing; it writes
// down every call, lets the test decide when stop() and open() complete, and
// sends whatever notification the test asks for.
//
// calls() lists the calls in order, one line each:
//   "stop"
//   "open <url>", then "header <name>: <value>" for each header, in order
//   "seek 4" (seconds as QString::number gives them: "seek 125", "seek 2.5")
//   "togglePause", "pause", "volume 80", "muted true", "speed 1.5",
//   "audio 2", "subtitle 0", "release"
// Calls after release() are written down too (and otherwise ignored), so a
// test can see that nothing reached the engine after it was released.
//
// Completion: by default stop() and open() stay pending until the test calls
// completeStop() or completeOpen(error), each finishing the oldest pending
// call of that kind. With setAutoComplete(true) they complete by themselves
// on the next turn of the event loop, in call order, open with autoOpenError().
// Like the real engine, a completed call resumes its awaiting coroutine from
// the event loop, never inside the call that completed it; release()
// completes everything pending (open with "released").
//
// Notifications: notifyError() and the set* functions below change the
// cached value and emit as the real engine would (only on change, position on
// every call); after release() they do nothing, as no notification follows a
// release. setVolume(), setMuted(), setSpeed() and selectTrack() take effect
// at once; setTracks() stands for a new file's track list.
class FakeMediaEngine : public media::MediaEngine
{
    Q_OBJECT

public:
    using MediaEngine::MediaEngine;
    // Whatever is still pending completes (open with "released").
    ~FakeMediaEngine() override;

    QStringList calls() const { return m_calls; }
    // How many receivers position notifications have: a player subscribes
    // once it has read where to resume.
    int positionListeners() const { return receivers(SIGNAL(positionChanged(double))); }
    void clearCalls() { m_calls.clear(); }
    bool isReleased() const { return m_released; }

    void setAutoComplete(bool on) { m_autoComplete = on; }
    void setAutoOpenError(const QString &error) { m_autoOpenError = error; }
    int pendingStops() const;
    int pendingOpens() const;
    // False when nothing of that kind is pending.
    bool completeStop();
    bool completeOpen(const QString &error = {});

    void notifyError(const QString &message);
    void setCompleted(bool value);
    void setBuffering(bool value);
    void setPosition(double seconds);
    void setPlaying(bool value);
    void setDuration(double seconds);
    void setTracks(QList<media::MediaTrack> tracks);

    QCoro::Task<> stop() override;
    QCoro::Task<QString> open(media::MediaItem item) override;
    void seek(double seconds) override;
    void togglePause() override;
    void pause() override;
    void setVolume(int volume) override;
    void setMuted(bool muted) override;
    void setSpeed(double speed) override;
    void selectTrack(media::MediaTrack::Kind kind, int id) override;
    void release() override;

private:
    struct Pending
    {
        bool isOpen = false;
        std::shared_ptr<media::Completion> done;
    };
    std::shared_ptr<media::Completion> track(bool isOpen);
    bool complete(bool isOpen, const QString &result);

    QStringList m_calls;
    std::deque<Pending> m_pending;
    bool m_autoComplete = false;
    QString m_autoOpenError;
    bool m_released = false;
};

} // namespace orvanta::test
