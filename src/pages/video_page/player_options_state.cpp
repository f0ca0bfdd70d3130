#include "player_options_state.h"

#include "core/log.h"
#include "store/persisted_keys.h"

#include <cmath>

namespace orvanta {

using media::MediaTrack;

namespace {

double &speedOfRun()
{
    static double speed = 1.0;
    return speed;
}

int &playedAtLeastMs()
{
    static int ms = PlayerOptions::kPlayedAtLeastMs;
    return ms;
}

} // namespace

PlayerOptions::PlayerOptions(QObject *parent) : QObject(parent)
{
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        if (m_countdown <= 1) {
            setCountdown(0);
            emit nextEpisodeDue();
        } else {
            setCountdown(m_countdown - 1);
        }
    });
    m_speeds.setChoices(player::speedLabels(), player::speedIndex(runSpeed()));
}

void PlayerOptions::setPlayedAtLeastMs(int ms)
{
    playedAtLeastMs() = ms;
}

double PlayerOptions::runSpeed()
{
    return speedOfRun();
}

void PlayerOptions::setEngine(media::MediaEngine *engine)
{
    if (m_engine)
        m_engine->disconnect(this);
    m_positions = {};
    m_engine = engine;
    cancelCountdown();
    if (!engine) {
        m_audio.setChoices({}, -1);
        m_subtitles.setChoices({}, -1);
        emit tracksChanged();
        return;
    }
    connect(engine, &media::MediaEngine::tracksChanged, this, &PlayerOptions::onTracks);
    connect(engine, &media::MediaEngine::completedChanged, this, [this](bool completed) {
        if (completed)
            episodeEnded();
    });
    connect(engine, &media::MediaEngine::speedChanged, this, [this](double speed) {
        log::note(log::player(), QStringLiteral("Speed %1").arg(speed));
        m_speeds.setCurrent(player::speedIndex(speed));
    });
    if (runSpeed() != 1.0)
        engine->setSpeed(runSpeed());
    watchPositions();
    onTracks();
}

void PlayerOptions::watchPositions()
{
    const bool wanted = m_engine && m_marks.outro > 0;
    if (wanted == bool(m_positions))
        return;
    if (wanted)
        m_positions = connect(m_engine, &media::MediaEngine::positionChanged, this, &PlayerOptions::onPosition);
    else
        disconnect(std::exchange(m_positions, {}));
}

QCoro::Task<player::SkipMarks> PlayerOptions::load()
{
    QPointer<PlayerOptions> self(this);
    const QString videoId = m_videoId;
    const bool autoNext = co_await store::loadAutoNext();
    const player::SkipMarks marks = co_await player::loadSkipMarks(videoId);
    if (!self)
        co_return marks;
    m_autoNext = autoNext;
    // A mark set on this screen meanwhile is newer than the stored one.
    if (!(marks == m_marks) && m_marks == player::SkipMarks{}) {
        m_marks = marks;
        emit marksChanged();
        watchPositions();
    }
    co_return m_marks;
}

void PlayerOptions::episodeStarting()
{
    cancelCountdown();
    m_choicesApplied = false;
    m_outroReached = true;
    m_sinceStart.start();
}

void PlayerOptions::onTracks()
{
    QList<MediaTrack> tracks = m_engine ? m_engine->tracks() : QList<MediaTrack>();
    QList<MediaTrack> audio = player::tracksOfKind(tracks, MediaTrack::Kind::Audio);
    QList<MediaTrack> subtitles = player::tracksOfKind(tracks, MediaTrack::Kind::Subtitle);
    // A new file's list: the choices made on an earlier episode carry over.
    if (!m_choicesApplied && !tracks.isEmpty() && m_engine) {
        m_choicesApplied = true;
        for (const auto &[kind, choice] : {std::pair{MediaTrack::Kind::Audio, &m_audioChoice},
                                            std::pair{MediaTrack::Kind::Subtitle, &m_subtitleChoice}}) {
            const std::optional<int> id = player::trackFor(tracks, kind, *choice);
            if (!id)
                continue;
            int selected = 0;
            for (const MediaTrack &track : kind == MediaTrack::Kind::Audio ? audio : subtitles) {
                if (track.selected)
                    selected = track.id;
            }
            if (selected != *id)
                m_engine->selectTrack(kind, *id);
        }
        // An engine may have answered at once.
        if (!m_engine)
            return;
        tracks = m_engine->tracks();
        audio = player::tracksOfKind(tracks, MediaTrack::Kind::Audio);
        subtitles = player::tracksOfKind(tracks, MediaTrack::Kind::Subtitle);
    }

    QStringList audioLabels;
    int audioCurrent = -1;
    m_audioIds.clear();
    for (int i = 0; i < audio.size(); ++i) {
        audioLabels << player::trackLabel(audio[i], i + 1);
        m_audioIds << audio[i].id;
        if (audio[i].selected)
            audioCurrent = i;
    }
    QStringList subtitleLabels;
    int subtitleCurrent = 0;
    m_subtitleIds = {0};
    if (!subtitles.isEmpty())
        subtitleLabels << QStringLiteral("关闭");
    for (int i = 0; i < subtitles.size(); ++i) {
        subtitleLabels << player::trackLabel(subtitles[i], i + 1);
        m_subtitleIds << subtitles[i].id;
        if (subtitles[i].selected)
            subtitleCurrent = i + 1;
    }
    // What mpv plays, for the notes: the chips follow its answers, not the clicks.
    const int audioId = audioCurrent >= 0 ? m_audioIds[audioCurrent] : 0;
    const int subtitleId = m_subtitleIds.value(subtitleCurrent);
    if (!audio.isEmpty() && audioId != std::exchange(m_notedAudio, audioId))
        log::note(log::player(), QStringLiteral("Audio track %1").arg(audioId));
    if (!subtitles.isEmpty() && subtitleId != std::exchange(m_notedSubtitle, subtitleId))
        log::note(log::player(), QStringLiteral("Subtitle track %1").arg(subtitleId));
    const bool hadAudio = hasAudioChoice(), hadSubtitles = hasSubtitles();
    const QStringList audioBefore = m_audio.labels(), subtitlesBefore = m_subtitles.labels();
    m_audio.setChoices(audioLabels, audioCurrent);
    m_subtitles.setChoices(subtitleLabels, subtitles.isEmpty() ? -1 : subtitleCurrent);
    if (hadAudio != hasAudioChoice() || hadSubtitles != hasSubtitles() || audioBefore != m_audio.labels() ||
        subtitlesBefore != m_subtitles.labels())
        emit tracksChanged();
}

void PlayerOptions::chooseAudio(int row)
{
    if (!m_engine || row < 0 || row >= m_audioIds.size())
        return;
    const QList<MediaTrack> audio = player::tracksOfKind(m_engine->tracks(), MediaTrack::Kind::Audio);
    m_audioChoice = player::choiceFor(row < audio.size() ? &audio[row] : nullptr);
    m_audio.setCurrent(row);
    m_engine->selectTrack(MediaTrack::Kind::Audio, m_audioIds[row]);
}

void PlayerOptions::chooseSubtitle(int row)
{
    if (!m_engine || row < 0 || row >= m_subtitleIds.size())
        return;
    const QList<MediaTrack> subtitles = player::tracksOfKind(m_engine->tracks(), MediaTrack::Kind::Subtitle);
    m_subtitleChoice = player::choiceFor(row > 0 && row - 1 < subtitles.size() ? &subtitles[row - 1] : nullptr);
    m_subtitles.setCurrent(row);
    m_engine->selectTrack(MediaTrack::Kind::Subtitle, m_subtitleIds[row]);
}

void PlayerOptions::chooseSpeed(int row)
{
    if (row < 0 || row >= int(std::size(player::kSpeeds)))
        return;
    speedOfRun() = player::kSpeeds[row];
    m_speeds.setCurrent(row);
    if (m_engine)
        m_engine->setSpeed(speedOfRun());
}

void PlayerOptions::toggleIntro()
{
    if (m_marks.intro > 0) {
        m_marks.intro = 0;
    } else if (m_engine) {
        m_marks.intro = qint64(std::floor(std::max(0.0, m_engine->position())));
        // The newer mark wins over one it contradicts.
        if (m_marks.outro > 0 && m_marks.outro <= m_marks.intro)
            m_marks.outro = 0;
    } else {
        return;
    }
    emit marksChanged();
    storeMarks();
}

void PlayerOptions::toggleOutro()
{
    if (m_marks.outro > 0) {
        m_marks.outro = 0;
    } else if (m_engine) {
        m_marks.outro = qint64(std::floor(std::max(0.0, m_engine->position())));
        if (m_marks.outro <= m_marks.intro)
            m_marks.intro = 0;
        // Set where playback stands: that is no end to act on now.
        m_outroReached = true;
    } else {
        return;
    }
    emit marksChanged();
    watchPositions();
    storeMarks();
}

void PlayerOptions::storeMarks()
{
    if (!m_videoId.isEmpty())
        player::saveSkipMarks(m_videoId, m_marks);
}

void PlayerOptions::onPosition(double seconds)
{
    if (!player::reachedOutro(seconds, m_marks)) {
        // Back before the outro: reaching it again ends the episode again.
        if (m_marks.outro > 0 && seconds < double(m_marks.outro) - 1)
            m_outroReached = false;
        return;
    }
    if (std::exchange(m_outroReached, true))
        return;
    log::note(log::player(), QStringLiteral("Outro reached at %1 s").arg(qint64(seconds)));
    if (!(m_autoNext && m_hasNext && m_hasNext()) && m_engine)
        m_engine->pause();
    episodeEnded();
}

void PlayerOptions::episodeEnded()
{
    if (m_countdown > 0 || !m_autoNext || !m_hasNext || !m_hasNext())
        return;
    // Opened at its very end (watched to the end before): the next episode
    // is not the user's choice yet.
    if (m_sinceStart.isValid() && m_sinceStart.elapsed() < playedAtLeastMs()) {
        log::note(log::player(), QStringLiteral("Ended at once: no countdown"));
        return;
    }
    log::note(log::player(), QStringLiteral("Next episode in %1 s").arg(kCountdownSeconds));
    setCountdown(kCountdownSeconds);
    m_tick.start();
}

void PlayerOptions::cancelCountdown()
{
    m_tick.stop();
    setCountdown(0);
}

void PlayerOptions::setCountdown(int seconds)
{
    if (seconds == m_countdown)
        return;
    m_countdown = seconds;
    emit countdownChanged();
}

} // namespace orvanta
