#include "playback_session.h"

#include "catalogue/play_link.h"
#include "core/log.h"
#include "store/persisted_keys.h"

#include <exception>

namespace orvanta {

const QString PlaybackSession::kUserAgent = QStringLiteral(
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36");

PlaybackSession::PlaybackSession(QObject *parent) : QObject(parent), m_engine(media::createEngine()) {}

PlaybackSession::~PlaybackSession()
{
    // Covers an owner that did not release the session; after an earlier release this is a second
    // call.
    release();
}

LoadGuard::Ticket PlaybackSession::begin()
{
    // Cut before the engine stops or opens another item, so a position reported in between cannot
    // overwrite the mark under the old episode's key.
    disconnect(m_progress);
    return m_starts.begin();
}

QCoro::Task<> PlaybackSession::stop()
{
    // A choice that was overtaken stops the engine like any other (the
    // engine keeps the order), then gives way to the newer one.
    if (m_engine)
        co_await m_engine->stop();
}

QCoro::Task<std::optional<QString>> PlaybackSession::play(LoadGuard::Ticket ticket, QString link,
                                                          QString progressKey, qint64 chosenAt, qint64 introEnd)
{
    try {
        if (!m_engine)
            throw std::runtime_error("媒体引擎不可用");
        // The engine may only fetch from the web: a catalogue link naming a
        // local file or another protocol must not make it read the disk.
        const std::optional<QString> address = mediaAddressFor(link);
        if (!address)
            throw std::runtime_error("只能播放 http 或 https 地址");
        media::MediaItem item{*address,
                              {{QStringLiteral("User-Agent"), kUserAgent},
                               {QStringLiteral("Referer"), refererFor(link)}},
                              chosenAt};
        const QString openError = co_await m_engine->open(std::move(item));
        if (!ticket)
            co_return std::nullopt;
        if (!openError.isEmpty())
            throw std::runtime_error(openError.toStdString());

        const qint64 resumeAt = co_await store::loadProgress(progressKey);
        if (!ticket)
            co_return std::nullopt;
        if (resumeAt > 0 && resumeAt >= introEnd) {
            log::note(log::player(), QStringLiteral("Resuming at %1 s").arg(resumeAt));
            m_engine->seek(double(resumeAt));
        } else if (introEnd > 0) {
            log::note(log::player(), QStringLiteral("Skipping the intro to %1 s").arg(introEnd));
            m_engine->seek(double(introEnd));
        }
        disconnect(m_progress);
        m_progress = connect(m_engine.get(), &media::MediaEngine::positionChanged, this,
                             [this, progressKey](double seconds) { onPosition(seconds, progressKey); });
    } catch (const std::exception &e) {
        if (!ticket)
            co_return std::nullopt;
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

void PlaybackSession::release()
{
    // Tickets go stale before the engine is released, so a play() that wakes later leaves at its
    // ticket check.
    m_starts.dropAll();
    disconnect(m_progress);
    if (m_engine)
        m_engine->release();
}

void PlaybackSession::onPosition(double seconds, const QString &progressKey)
{
    // Positions that give no mark are neither saved nor announced.
    const std::optional<qint64> mark = store::progressMark(seconds);
    if (!mark)
        return;
    store::saveProgress(progressKey, *mark);
    emit progressMarked();
}

} // namespace orvanta
