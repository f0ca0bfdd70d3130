#pragma once

#include "media_engine.h"
#include "mpv_request_queue.h"
#include "playback_tracker.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;

namespace orvanta::media {

struct MpvApi;
class Completion;
class FileHold;

// The mpv core, owned jointly by the engine and the renderer of the surface
// that shows it. The last owner destroys it, so the core outlives the render
// context the renderer frees first. mpv_terminate_destroy waits for mpv's
// playback thread, which may sit in a network read for the network timeout,
// so it runs on a pool thread: neither the UI nor the render thread waits.
class MpvCore
{
public:
    MpvCore(const MpvApi &api, mpv_handle *handle) : m_api(api), m_handle(handle) {}
    ~MpvCore();
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    const MpvApi &api() const { return m_api; }
    mpv_handle *handle() const { return m_handle; }

    // When the file just loaded was asked for (steady_clock nanoseconds):
    // set on the UI thread at each load, taken once by the renderer with the
    // file's first frame. -1 when nothing waits for a first frame.
    void awaitFirstFrame(qint64 since) { m_firstFrameSince.store(since); }
    qint64 takeFirstFrameMark() { return m_firstFrameSince.exchange(-1); }
    bool awaitsFirstFrame() const { return m_firstFrameSince.load() >= 0; }

    static qint64 now();

private:
    const MpvApi &m_api;
    mpv_handle *m_handle;
    std::atomic<qint64> m_firstFrameSince{-1};
};

// The media engine on libmpv. Every operation goes to mpv as an asynchronous
// request, one at a time, the next sent when mpv has answered the last, so
// mpv sees them in call order; the UI thread never waits for mpv.
class MpvEngine : public MediaEngine
{
    Q_OBJECT

public:
    explicit MpvEngine(QObject *parent = nullptr);
    ~MpvEngine() override;

    // Empty while the core runs; otherwise why it could not start, which is
    // also what open() answers.
    QString startError() const { return m_startError; }
    // Whether cores of released engines are still shutting down: a new
    // engine made now would wait for them.
    static bool shutdownsPending();

    QCoro::Task<> stop() override;
    QCoro::Task<QString> open(MediaItem item) override;
    void seek(double seconds) override;
    void togglePause() override;
    void pause() override;
    void setVolume(int volume) override;
    void setMuted(bool muted) override;
    void setSpeed(double speed) override;
    void selectTrack(MediaTrack::Kind kind, int id) override;
    void release() override;

    // For the video surface. mpv gives up on a file's video when its video
    // output starts before a render context exists. A load goes to mpv at
    // once, and the file opens meanwhile; while a surface is attached whose
    // renderer has not reported the context yet, mpv is held just before it
    // makes the file's decoders and video output. Without a surface files
    // go ahead (and play without a picture).
    std::shared_ptr<MpvCore> core() const { return m_core; }
    void attachSurface();
    void detachSurface();
    void renderContextCreated();
    void renderContextFailed(const QString &error);
    void renderContextFreed();

signals:
    // The engine let go of its core (release): a surface lets go too.
    void coreReleased();

private:
    friend class FileHold;
    struct Event;

    void start();
    void shutDown(const QString &reason);
    bool send(const MpvRequest &request);
    void finish(MpvRequest request, int error);
    void failOpen(const MpvRequest &request, const QString &error);
    void postDrain();
    void drainEvents();
    Event copyEvent(const mpv_event &raw) const;
    void handleEvent(const Event &event);
    void handleProperty(const Event &event);
    // Notifies what the tracker changed and arms its deadline.
    void applyTracker();
    bool pictureMustWait() const;
    // Tells the hold whether the picture can be drawn now.
    void updateHold();
    // The hold has a file waiting for the picture.
    void fileHeld();

    const MpvApi *m_api = nullptr;
    std::shared_ptr<MpvCore> m_core;
    QString m_startError;
    bool m_released = false;
    bool m_everOpened = false;
    std::atomic_bool m_drainPosted = false;

    quint64 m_openSerial = 0;
    // The seek whose answer the tracker waits for.
    quint64 m_seekOp = 0;

    int m_surfaces = 0;
    bool m_renderReady = false;
    bool m_renderFailed = false;
    std::shared_ptr<FileHold> m_hold;
    MpvRequestQueue m_requests;

    PlaybackTracker m_tracker;
    QElapsedTimer m_clock;
    QTimer m_deadline;
};

} // namespace orvanta::media
