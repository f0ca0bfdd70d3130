#pragma once

#include "media/media_engine.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace orvanta {

// The player's volume: the stored one applied when the player opens, steps,
// a set value, mute. Presses in quick succession build on the volume last
// asked for, not on the engine's, which follows a moment later.
class VolumeControl : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStep = 5;

    using QObject::QObject;

    // The engine it acts on; none after the player has let it go.
    void setEngine(media::MediaEngine *engine) { m_engine = engine; }
    // The stored volume, unless the user has changed it meanwhile.
    QCoro::Task<> applyStored();
    void setVolume(int volume);
    void changeVolume(int steps);
    void toggleMute();

signals:
    // What to tell the user: "音量 80%", "已静音".
    void hint(const QString &text);

private:
    void remember(int volume);

    QPointer<media::MediaEngine> m_engine;
    // The user changed the volume before the stored one was read: keep theirs.
    bool m_touched = false;
    int m_target = -1;
};

} // namespace orvanta
