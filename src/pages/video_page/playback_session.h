#pragma once

#include "core/load_guard.h"
#include "media/media_engine.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <memory>
#include <optional>

namespace orvanta {

// A player screen's one engine, from creation to release, and what runs on
// it for each episode: the open, the resume from the stored position and
// the progress marks. Every start takes a ticket; a start that wakes up
// after a newer one began gives way, so only the newest choice seeks and
// saves, and positions are only ever saved under the playing episode's key.
class PlaybackSession : public QObject
{
    Q_OBJECT

public:
    explicit PlaybackSession(QObject *parent = nullptr);
    ~PlaybackSession() override;

    // None when no engine could be made.
    media::MediaEngine *engine() const { return m_engine.get(); }

    // A new start: every older one goes stale, and nothing is saved until
    // the new episode plays.
    LoadGuard::Ticket begin();
    // Completes when the engine has stopped.
    QCoro::Task<> stop();
    // Opens the link under the headers a player sends, resumes at the
    // position stored under progressKey (or at introEnd, when that is
    // later) and saves its marks there. None
    // when a newer start (or the release) overtook it; else an empty text,
    // or why the engine could not be set up.
    QCoro::Task<std::optional<QString>> play(LoadGuard::Ticket ticket, QString link, QString progressKey,
                                             qint64 chosenAt, qint64 introEnd = 0);
    // The engine is freed; nothing of a start still under way reaches it.
    void release();

    // What the player sends with every media request.
    static const QString kUserAgent;

signals:
    // A progress mark was saved: the watch history follows it.
    void progressMarked();

private:
    void onPosition(double seconds, const QString &progressKey);

    std::unique_ptr<media::MediaEngine> m_engine;
    LoadGuard m_starts;
    QMetaObject::Connection m_progress;
};

} // namespace orvanta
