#pragma once

#include "media/media_engine.h"
#include "player_options.h"
#include "widgets/play_list_models.h"

#include <QObject>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orvanta {

// The player's options: audio and subtitle tracks, speed, the title's intro
// and outro marks, and the countdown to the next episode. It follows the
// screen's engine; the screen starts the episodes.
class PlayerOptions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the player's state")

    Q_PROPERTY(ChoiceListModel *audioTracks READ audioTracks CONSTANT)
    Q_PROPERTY(ChoiceListModel *subtitleTracks READ subtitleTracks CONSTANT)
    Q_PROPERTY(ChoiceListModel *speeds READ speeds CONSTANT)
    // More than one audio track, or any subtitle track: the track chips show.
    Q_PROPERTY(bool hasAudioChoice READ hasAudioChoice NOTIFY tracksChanged)
    Q_PROPERTY(bool hasSubtitles READ hasSubtitles NOTIFY tracksChanged)
    Q_PROPERTY(QString introLabel READ introLabel NOTIFY marksChanged)
    Q_PROPERTY(QString outroLabel READ outroLabel NOTIFY marksChanged)
    Q_PROPERTY(bool introSet READ introSet NOTIFY marksChanged)
    Q_PROPERTY(bool outroSet READ outroSet NOTIFY marksChanged)
    // Seconds until the next episode starts by itself; 0: no countdown.
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)

public:
    static constexpr int kCountdownSeconds = 5;
    // An episode that ends sooner after it began starts no countdown.
    static constexpr int kPlayedAtLeastMs = 3000;
    // Tests shorten it.
    static void setPlayedAtLeastMs(int ms);

    explicit PlayerOptions(QObject *parent = nullptr);

    ChoiceListModel *audioTracks() { return &m_audio; }
    ChoiceListModel *subtitleTracks() { return &m_subtitles; }
    ChoiceListModel *speeds() { return &m_speeds; }
    bool hasAudioChoice() const { return m_audio.count() > 1; }
    bool hasSubtitles() const { return m_subtitles.count() > 1; }
    QString introLabel() const { return player::introLabel(m_marks); }
    QString outroLabel() const { return player::outroLabel(m_marks); }
    bool introSet() const { return m_marks.intro > 0; }
    bool outroSet() const { return m_marks.outro > 0; }
    int countdown() const { return m_countdown; }
    const player::SkipMarks &marks() const { return m_marks; }
    bool autoNext() const { return m_autoNext; }

    // The screen's engine (null once it is released) and its title.
    void setEngine(media::MediaEngine *engine);
    void setVideoId(const QString &videoId) { m_videoId = videoId; }
    // Whether the episode playing has a next one in its source.
    void setHasNext(std::function<bool()> hasNext) { m_hasNext = std::move(hasNext); }
    void setAutoNext(bool on) { m_autoNext = on; }
    // Reads the title's marks and 自动连播; the marks are returned too.
    QCoro::Task<player::SkipMarks> load();
    // A new episode is starting: no countdown, and its tracks follow the
    // choices made so far.
    void episodeStarting();

    Q_INVOKABLE void chooseAudio(int row);
    // Row 0 is 关闭.
    Q_INVOKABLE void chooseSubtitle(int row);
    Q_INVOKABLE void chooseSpeed(int row);
    // Sets the mark at the position playing; a mark already set is cleared.
    Q_INVOKABLE void toggleIntro();
    Q_INVOKABLE void toggleOutro();
    Q_INVOKABLE void cancelCountdown();

    // The speed every player of this run starts at.
    static double runSpeed();

signals:
    void tracksChanged();
    void marksChanged();
    void countdownChanged();
    // The countdown ran out: the next episode starts as if chosen.
    void nextEpisodeDue();

private:
    void onTracks();
    void onPosition(double seconds);
    void episodeEnded();
    void setCountdown(int seconds);
    void storeMarks();
    // Positions are only needed while an outro is set.
    void watchPositions();

    QPointer<media::MediaEngine> m_engine;
    QString m_videoId;
    std::function<bool()> m_hasNext;
    bool m_autoNext = false;
    player::SkipMarks m_marks;
    player::TrackChoice m_audioChoice;
    player::TrackChoice m_subtitleChoice;
    // The choices were applied to the file playing.
    bool m_choicesApplied = false;
    // The outro of this episode was reached, or the episode has not yet been
    // seen playing before it (positions of the file before may still come,
    // and a resume past the outro is no end): until a position before it.
    bool m_outroReached = false;
    // Since the episode began: one that ends at once was opened at its end.
    QElapsedTimer m_sinceStart;
    int m_countdown = 0;
    QTimer m_tick;
    QMetaObject::Connection m_positions;
    ChoiceListModel m_audio;
    ChoiceListModel m_subtitles;
    ChoiceListModel m_speeds;
    QList<int> m_audioIds;
    QList<int> m_subtitleIds; // row 0 (关闭) is 0
    // The tracks playing as last noted; -1: none noted yet.
    int m_notedAudio = -1;
    int m_notedSubtitle = -1;
};

} // namespace orvanta
