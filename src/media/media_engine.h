#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace orvanta::media {

// One media address and the HTTP header fields every request for it carries,
// in the order they are sent. In a coroutine, build it before the co_await:
// g++ 12 frees a braced temporary inside the awaited call too early
// (co_await engine.open(MediaItem{...}) corrupts the heap).
struct MediaItem
{
    QString url;
    QList<QPair<QString, QString>> headers;
    // steady_clock nanoseconds of the user's choice that led here, for the
    // first-frame console line; 0: the open itself.
    qint64 chosenAt = 0;
};

// One audio or subtitle track of the file playing, as the engine lists it.
struct MediaTrack
{
    enum class Kind { Audio, Subtitle };
    Kind kind = Kind::Audio;
    int id = 0; // the engine's number for it, from 1
    QString title;
    QString language;
    bool selected = false;

    bool operator==(const MediaTrack &) const = default;
};

// Plays one item at a time. Operations reach the engine in call order and
// never block the UI thread; every value below is cached from the engine's own
// notifications, so reading it costs nothing.
class MediaEngine : public QObject
{
    Q_OBJECT
    // Known to QML as the type of VideoSurface.engine and of the player's state.
    QML_ANONYMOUS
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)

public:
    using QObject::QObject;
    ~MediaEngine() override = default;

    bool buffering() const { return m_buffering; }
    double position() const { return m_position; }
    bool playing() const { return m_playing; }
    // 0 while unknown.
    double duration() const { return m_duration; }
    bool completed() const { return m_completed; }
    int volume() const { return m_volume; }
    bool muted() const { return m_muted; }
    double speed() const { return m_speed; }
    // The audio and subtitle tracks of the file playing; empty between files.
    const QList<MediaTrack> &tracks() const { return m_tracks; }

    // Completes when playback has stopped and the item is dropped.
    virtual QCoro::Task<> stop() = 0;
    // Completes when the engine has accepted the item; playback then starts
    // by itself. Returns an empty text on success, else the engine's error.
    virtual QCoro::Task<QString> open(MediaItem item) = 0;
    virtual void seek(double seconds) = 0;
    virtual void togglePause() = 0;
    // Pauses if playing and never resumes (the window went to the
    // background); by default a toggle when the cached state says playing.
    virtual void pause();
    // Asks the engine; the cached value follows its notification.
    virtual void setVolume(int volume) = 0;
    virtual void setMuted(bool muted) = 0;
    // Playback rate, pitch kept; positions stay in media time.
    virtual void setSpeed(double speed) = 0;
    // Plays that track of its kind; id 0 plays none (subtitles off).
    virtual void selectTrack(MediaTrack::Kind kind, int id) = 0;
    // Frees the engine; no notification and no operation reaches it after.
    virtual void release() = 0;

signals:
    // Notifications in the order a player subscribes to them.
    void errorOccurred(const QString &message);
    void completedChanged(bool completed);
    void bufferingChanged(bool buffering);
    void positionChanged(double seconds);
    void playingChanged(bool playing);
    void durationChanged(double seconds);
    void volumeChanged(int volume);
    void mutedChanged(bool muted);
    void speedChanged(double speed);
    void tracksChanged();

protected:
    // For implementations: store a value from the engine and notify.
    void updateBuffering(bool value);
    void updatePosition(double value);
    void updatePlaying(bool value);
    void updateDuration(double value);
    void updateCompleted(bool value);
    void updateVolume(int value);
    void updateMuted(bool value);
    void updateSpeed(double value);
    void updateTracks(QList<MediaTrack> tracks);
    // The track of that kind now playing; 0: none.
    void updateSelectedTrack(MediaTrack::Kind kind, int id);

private:
    bool m_buffering = false;
    double m_position = 0;
    bool m_playing = false;
    double m_duration = 0;
    bool m_completed = false;
    int m_volume = 100;
    bool m_muted = false;
    double m_speed = 1.0;
    QList<MediaTrack> m_tracks;
};

// Makes the engine a player screen uses (the one made ahead, if any); tests
// install a fake, which drops an engine made ahead.
using EngineFactory = std::function<std::unique_ptr<MediaEngine>()>;
std::unique_ptr<MediaEngine> createEngine();
void setEngineFactory(EngineFactory factory);
// Makes the next player's engine ahead of time (a screen the user may play
// from calls it), so that a player screen only has to open its file. Does
// nothing while a player's engine exists or one is made already; waits for
// released engines to finish shutting down rather than make the UI wait.
void prepareEngine();

} // namespace orvanta::media
