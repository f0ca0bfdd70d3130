/*
 * Writes each call of the engine interface into m_calls as text and turns stop() and open() into
 * entries of m_pending, each sharing a Completion with the coroutine that awaits it. track() adds
 * an entry; complete(), a zero-delay timer in automatic mode, release() or the destructor takes it
 * out or resolves it. Once m_released is set, calls are still written down, but track() resolves
 * at once and state changes and notifications are dropped.
 */
#include "fake_media_engine.h"

#include <QTimer>

namespace orvanta::test {

// After release() the queue is empty and this loop has nothing to do; otherwise it keeps a
// coroutine that outlives the engine from waiting for good.
FakeMediaEngine::~FakeMediaEngine()
{
    for (const Pending &p : m_pending)
        p.done->resolve(p.isOpen ? QStringLiteral("released") : QString());
}

int FakeMediaEngine::pendingStops() const
{
    return int(std::count_if(m_pending.begin(), m_pending.end(), [](const Pending &p) { return !p.isOpen; }));
}

int FakeMediaEngine::pendingOpens() const
{
    return int(m_pending.size()) - pendingStops();
}

bool FakeMediaEngine::completeStop()
{
    return complete(false, {});
}

bool FakeMediaEngine::completeOpen(const QString &error)
{
    return complete(true, error);
}

bool FakeMediaEngine::complete(bool isOpen, const QString &result)
{
    // track() appends at the back, so the search from the front finds the oldest. With open A,
    // stop, open B queued, completeOpen() resolves A and leaves the stop in place.
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [isOpen](const Pending &p) { return p.isOpen == isOpen; });
    if (found == m_pending.end())
        return false;
    // The pointer is copied first because erase() destroys the entry that found refers to. The
    // entry goes before resolve(), so the pending counts are already right when the completion
    // takes effect.
    const auto done = found->done;
    m_pending.erase(found);
    done->resolve(result);
    return true;
}

std::shared_ptr<media::Completion> FakeMediaEngine::track(bool isOpen)
{
    auto done = std::make_shared<media::Completion>();
    if (m_released) {
        done->resolve(isOpen ? QStringLiteral("released") : QString());
        return done;
    }
    m_pending.push_back({isOpen, done});
    if (m_autoComplete) {
        // Single-shot timers of equal delay fire in the order they were started.
        const QString result = isOpen ? m_autoOpenError : QString();
        // The result was captured at the call, so a later setAutoOpenError() does not alter this
        // one. With this as context the timer dies with the engine, and the destructor resolves
        // the entry instead.
        QTimer::singleShot(0, this, [this, done, result] {
            // Matched by pointer, not position, as other entries may have come or gone since the
            // timer was started.
            std::erase_if(m_pending, [&](const Pending &p) { return p.done == done; });
            done->resolve(result);
        });
    }
    return done;
}

QCoro::Task<> FakeMediaEngine::stop()
{
    m_calls << QStringLiteral("stop");
    auto done = track(false);
    co_await media::Completion::wait(done);
}

// The item is taken by value so that it lives in the coroutine's frame, whatever becomes of the
// caller's own.
QCoro::Task<QString> FakeMediaEngine::open(media::MediaItem item)
{
    m_calls << QStringLiteral("open ") + item.url;
    for (const auto &[name, value] : item.headers)
        m_calls << QStringLiteral("header %1: %2").arg(name, value);
    auto done = track(true);
    co_return co_await media::Completion::wait(done);
}

void FakeMediaEngine::seek(double seconds)
{
    m_calls << QStringLiteral("seek ") + QString::number(seconds);
}

void FakeMediaEngine::togglePause()
{
    m_calls << QStringLiteral("togglePause");
}

void FakeMediaEngine::pause()
{
    m_calls << QStringLiteral("pause");
}

void FakeMediaEngine::setVolume(int volume)
{
    m_calls << QStringLiteral("volume %1").arg(volume);
    if (!m_released)
        updateVolume(volume);
}

void FakeMediaEngine::setMuted(bool muted)
{
    m_calls << (muted ? QStringLiteral("muted true") : QStringLiteral("muted false"));
    if (!m_released)
        updateMuted(muted);
}

void FakeMediaEngine::setSpeed(double speed)
{
    m_calls << QStringLiteral("speed ") + QString::number(speed);
    if (!m_released)
        updateSpeed(speed);
}

void FakeMediaEngine::selectTrack(media::MediaTrack::Kind kind, int id)
{
    const bool audio = kind == media::MediaTrack::Kind::Audio;
    m_calls << (audio ? QStringLiteral("audio ") : QStringLiteral("subtitle ")) + QString::number(id);
    if (!m_released)
        updateSelectedTrack(kind, id);
}

void FakeMediaEngine::setTracks(QList<media::MediaTrack> tracks)
{
    if (!m_released)
        updateTracks(std::move(tracks));
}

void FakeMediaEngine::release()
{
    m_calls << QStringLiteral("release");
    // The flag is set before anything resolves; a second release() is written down and goes no
    // further.
    if (std::exchange(m_released, true))
        return;
    // Swapped into a local queue, so the pending counts read zero before the first completion
    // resolves.
    std::deque<Pending> pending;
    pending.swap(m_pending);
    for (const Pending &p : pending)
        p.done->resolve(p.isOpen ? QStringLiteral("released") : QString());
}

void FakeMediaEngine::notifyError(const QString &message)
{
    if (!m_released)
        emit errorOccurred(message);
}

void FakeMediaEngine::setCompleted(bool value)
{
    if (!m_released)
        updateCompleted(value);
}

void FakeMediaEngine::setBuffering(bool value)
{
    if (!m_released)
        updateBuffering(value);
}

void FakeMediaEngine::setPosition(double seconds)
{
    if (!m_released)
        updatePosition(seconds);
}

void FakeMediaEngine::setPlaying(bool value)
{
    if (!m_released)
        updatePlaying(value);
}

void FakeMediaEngine::setDuration(double seconds)
{
    if (!m_released)
        updateDuration(seconds);
}

} // namespace orvanta::test
