#include "media_engine.h"

#include "mpv_engine.h"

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

} // namespace

std::unique_ptr<MediaEngine> createEngine()
{
    if (const EngineFactory &f = factory())
        return f();
    return std::make_unique<MpvEngine>();
}

void setEngineFactory(EngineFactory f)
{
    factory() = std::move(f);
}

} // namespace orvanta::media
