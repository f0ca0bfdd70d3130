#include "media_engine.h"

#include "mpv_engine.h"

#include <QCoreApplication>
#include <QTimer>

namespace orvanta::media {

void MediaEngine::pause()
{
    if (playing())
        togglePause();
}

void MediaEngine::updateBuffering(bool value)
{
    if (std::exchange(m_buffering, value) != value)
        emit bufferingChanged(value);
}

// Every tick counts for the player (progress marks, the bar), so position
// notifies even when the value repeats.
void MediaEngine::updatePosition(double value)
{
    m_position = value;
    emit positionChanged(value);
}

void MediaEngine::updatePlaying(bool value)
{
    if (std::exchange(m_playing, value) != value)
        emit playingChanged(value);
}

void MediaEngine::updateDuration(double value)
{
    if (std::exchange(m_duration, value) != value)
        emit durationChanged(value);
}

void MediaEngine::updateCompleted(bool value)
{
    if (std::exchange(m_completed, value) != value)
        emit completedChanged(value);
}

void MediaEngine::updateVolume(int value)
{
    // The value is stored before the signal goes out, so a slot reading volume() sees the new one.
    // 100 after 100 is silent.
    if (std::exchange(m_volume, value) != value)
        emit volumeChanged(value);
}

void MediaEngine::updateMuted(bool value)
{
    if (std::exchange(m_muted, value) != value)
        emit mutedChanged(value);
}

void MediaEngine::updateSpeed(double value)
{
    if (std::exchange(m_speed, value) != value)
        emit speedChanged(value);
}

void MediaEngine::updateTracks(QList<MediaTrack> tracks)
{
    if (tracks == m_tracks)
        return;
    m_tracks = std::move(tracks);
    emit tracksChanged();
}

void MediaEngine::updateSelectedTrack(MediaTrack::Kind kind, int id)
{
    QList<MediaTrack> tracks = m_tracks;
    for (MediaTrack &track : tracks) {
        if (track.kind == kind)
            track.selected = track.id == id;
    }
    updateTracks(std::move(tracks));
}

namespace {

EngineFactory &factory()
{
    static EngineFactory f;
    return f;
}

struct Reserve
{
    std::unique_ptr<MediaEngine> engine;
    int handedOut = 0; // engines given to players and not yet destroyed
    bool retrying = false;
    bool watchingQuit = false;
};

Reserve &reserve()
{
    static Reserve r;
    return r;
}

std::unique_ptr<MediaEngine> makeEngine()
{
    if (const EngineFactory &f = factory())
        return f();
    return std::make_unique<MpvEngine>();
}

// A released core may take a while to shut down; try again after it.
constexpr int kRetryMs = 100;

} // namespace

std::unique_ptr<MediaEngine> createEngine()
{
    Reserve &r = reserve();
    std::unique_ptr<MediaEngine> engine = std::move(r.engine);
    if (!engine)
        engine = makeEngine();
    if (engine) {
        ++r.handedOut;
        QObject::connect(engine.get(), &QObject::destroyed, [] { --reserve().handedOut; });
    }
    return engine;
}

void setEngineFactory(EngineFactory f)
{
    reserve().engine.reset();
    factory() = std::move(f);
}

void prepareEngine()
{
    Reserve &r = reserve();
    auto *app = QCoreApplication::instance();
    if (r.engine || r.handedOut > 0 || !app)
        return;
    // A new mpv core waits for the old ones to be gone (see MpvEngine).
    if (!factory() && MpvEngine::shutdownsPending()) {
        if (!std::exchange(r.retrying, true))
            QTimer::singleShot(kRetryMs, app, [] {
                reserve().retrying = false;
                prepareEngine();
            });
        return;
    }
    r.engine = makeEngine();
    // Freed while the application still runs its event loop.
    if (!std::exchange(r.watchingQuit, true))
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] { reserve().engine.reset(); });
}

} // namespace orvanta::media
