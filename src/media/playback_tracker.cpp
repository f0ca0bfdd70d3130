#include "playback_tracker.h"

#include <algorithm>
#include <cmath>

namespace orvanta::media {

namespace {

const QString kNothingPlayed = QStringLiteral("无法播放此文件");
const QString kEndedEarly = QStringLiteral("播放提前结束，连接可能已中断");

} // namespace

void PlaybackTracker::forgetFile()
{
    m_awaitingStart = false;
    m_entry = -1;
    m_opening = false;
    m_loaded = false;
    m_starting = false;
    m_pendingSeek.reset();
    m_hold = SeekHold::None;
    m_real.reset();
    m_shownOnce = false;
    m_positionDue.reset();
    m_advanced = false;
    m_duration = 0;
    m_collectingDetail = false;
    m_failure.reset();
    m_failureDue.reset();
}

void PlaybackTracker::fileOpening()
{
    forgetFile();
    m_opening = true;
}

void PlaybackTracker::loadAccepted()
{
    if (!m_opening || m_loaded)
        return;
    m_awaitingStart = true;
    m_starting = true;
}

void PlaybackTracker::fileStarted(qint64 entry)
{
    m_startedEntry = entry;
    if (!m_awaitingStart)
        return;
    m_awaitingStart = false;
    m_entry = entry;
    m_collectingDetail = true;
    m_networkDetail.clear();
    m_errorDetail.clear();
}

std::optional<double> PlaybackTracker::fileLoaded()
{
    if (m_entry < 0 || m_startedEntry != m_entry || !m_opening || m_loaded)
        return std::nullopt;
    m_loaded = true;
    if (m_pendingSeek)
        m_hold = SeekHold::AwaitingReply;
    return std::exchange(m_pendingSeek, std::nullopt);
}

std::optional<double> PlaybackTracker::seekRequested(double target)
{
    m_hold = SeekHold::AwaitingReply;
    show(target);
    if (m_opening && !m_loaded) {
        // mpv refuses to seek in a file it has not loaded yet.
        m_pendingSeek = target;
        return std::nullopt;
    }
    m_pendingSeek.reset();
    return target;
}

void PlaybackTracker::seekReplied(bool accepted, qint64 now)
{
    if (m_hold != SeekHold::AwaitingReply)
        return;
    if (!accepted) {
        releaseSeekHold();
        return;
    }
    m_hold = SeekHold::AwaitingStart;
    m_seekStartDeadline = now + kSeekStartMs;
}

void PlaybackTracker::seekStarted()
{
    // The restart that ends this seek comes next; one already under way
    // when the seek was accepted (a file's first frame) does not count.
    if (m_hold == SeekHold::AwaitingStart) {
        m_hold = SeekHold::AwaitingRestart;
        m_realSinceSeek = false;
    }
}

void PlaybackTracker::playbackRestarted(qint64 now)
{
    if (m_hold == SeekHold::AwaitingRestart) {
        // The last position may still be from before the seek.
        if (m_realSinceSeek) {
            releaseSeekHold();
        } else {
            m_hold = SeekHold::AwaitingPosition;
            m_restartPositionDeadline = now + kRestartPositionMs;
        }
    }
    if (m_starting && m_loaded)
        m_starting = false;
}

void PlaybackTracker::timePos(std::optional<double> seconds)
{
    const double value = seconds.value_or(0);
    m_real = value;
    m_realSinceSeek = true;
    if (m_hold == SeekHold::AwaitingPosition)
        releaseSeekHold();
    if (value > 0 && !m_advanced) {
        m_advanced = true;
        if (!m_failure)
            m_collectingDetail = false;
    }
    if (m_hold != SeekHold::None)
        return; // from before the seek, or on its way to the target
    // mpv reports every video frame; the screen shows whole seconds, and each
    // notification costs a pass over the player's bindings.
    if (!m_shownOnce || std::floor(value) != std::floor(m_shown) || value < m_shown)
        show(value);
}

void PlaybackTracker::eofReached(bool reached, qint64 now)
{
    m_completed = reached;
    if (!reached)
        return;
    if (m_hold != SeekHold::None)
        releaseSeekHold();
    // The end came before playback ever moved: not one frame was shown.
    if (m_loaded && !m_advanced && !m_failure)
        failLater(kNothingPlayed, now);
    else if (m_loaded && m_duration > 0 && m_real && *m_real < m_duration - kEarlyEndSeconds && !m_failure)
        failLater(kEndedEarly, now);
}

void PlaybackTracker::coreIdle(bool idle)
{
    m_coreIdle = idle;
    if (!idle)
        m_starting = false;
}

void PlaybackTracker::pausedForCache(bool paused)
{
    m_pausedForCache = paused;
}

void PlaybackTracker::fileEnded(qint64 entry, EndReason reason, const QString &error, qint64 now)
{
    // Ends of earlier files (a stop that mpv finishes after a new load was
    // accepted) belong to nobody now.
    if (m_awaitingStart || entry != m_entry)
        return;
    if (reason == EndReason::Redirect) {
        m_awaitingStart = true; // the entries it was replaced with follow
        return;
    }
    const bool loaded = m_loaded;
    m_opening = false;
    m_loaded = false;
    m_starting = false;
    m_pendingSeek.reset();
    m_hold = SeekHold::None;
    if (reason == EndReason::Error)
        failLater(error, now);
    else if (reason == EndReason::Eof && loaded && !m_advanced && !m_failure)
        failLater(kNothingPlayed, now);
    else if (!m_failure)
        m_collectingDetail = false;
}

void PlaybackTracker::logLine(const QString &prefix, LogLevel level, const QString &text, qint64 now)
{
    Q_UNUSED(now)
    // A seek in a stream that cannot seek is accepted, then refused in the
    // log, and no seek follows.
    if ((m_hold == SeekHold::AwaitingReply || m_hold == SeekHold::AwaitingStart) &&
        prefix == QLatin1String("cplayer") && text.startsWith(QLatin1String("Cannot seek")))
        releaseSeekHold();
    if (!m_collectingDetail)
        return;
    // A hardware decoder that is not there says nothing about the file.
    if (text.startsWith(QLatin1String("AVHWDeviceContext")))
        return;
    // ffmpeg's own lines name the HTTP status; mpv's errors say the rest.
    const bool fromFfmpeg = prefix == QLatin1String("ffmpeg");
    if (fromFfmpeg && m_networkDetail.isEmpty())
        m_networkDetail = text;
    else if (level == LogLevel::Error)
        m_errorDetail = text;
    // mpv's own error may come before ffmpeg's line with the status, which
    // says more: without that line the failure waits out its moment.
    if (m_failure && (level == LogLevel::Error || fromFfmpeg) && !m_networkDetail.isEmpty() &&
        (level == LogLevel::Error || !m_errorDetail.isEmpty()))
        reportFailure();
}

void PlaybackTracker::timeReached(qint64 now)
{
    if ((m_hold == SeekHold::AwaitingStart && now >= m_seekStartDeadline) ||
        (m_hold == SeekHold::AwaitingPosition && now >= m_restartPositionDeadline))
        releaseSeekHold();
    if (m_failure && now >= m_failureDeadline)
        reportFailure();
}

std::optional<qint64> PlaybackTracker::deadline() const
{
    std::optional<qint64> at;
    if (m_hold == SeekHold::AwaitingStart)
        at = m_seekStartDeadline;
    else if (m_hold == SeekHold::AwaitingPosition)
        at = m_restartPositionDeadline;
    if (m_failure)
        at = at ? std::min(*at, m_failureDeadline) : m_failureDeadline;
    return at;
}

void PlaybackTracker::show(double seconds)
{
    m_shown = seconds;
    m_shownOnce = true;
    m_positionDue = seconds;
}

void PlaybackTracker::releaseSeekHold()
{
    m_hold = SeekHold::None;
    m_pendingSeek.reset();
    // The bar goes on from where playback really is.
    if (m_real && *m_real != m_shown)
        show(*m_real);
}

void PlaybackTracker::failLater(const QString &failure, qint64 now)
{
    if (!m_collectingDetail) {
        // Lines from the file's start explain nothing that happens later.
        m_networkDetail.clear();
        m_errorDetail.clear();
    }
    m_failure = failure;
    m_failureDeadline = now + kFailureDetailMs;
    m_collectingDetail = true;
}

void PlaybackTracker::reportFailure()
{
    const auto failure = std::exchange(m_failure, std::nullopt);
    m_collectingDetail = false;
    if (!failure)
        return;
    const QString detail = !m_networkDetail.isEmpty() ? m_networkDetail : m_errorDetail;
    m_failureDue = detail.isEmpty() ? *failure : *failure + QStringLiteral(": ") + detail;
}

} // namespace orvanta::media
