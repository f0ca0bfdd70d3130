#pragma once

#include "catalogue/records.h"
#include "core/json.h"
#include "media/media_engine.h"
#include "playback_session.h"
#include "player_options_state.h"
#include "volume_control.h"
#include "widgets/play_list_models.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace orvanta {

// Everything the player screen changes while it is open: the title it fetched,
// its sources and episodes, which one plays, and the status lines. It owns
// the screen's one media engine from creation to close.
class VideoPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // The screen's parameters, fixed once it is complete.
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY parametersChanged)
    Q_PROPERTY(int sourceIndex READ sourceIndex WRITE setSourceIndex NOTIFY parametersChanged)
    Q_PROPERTY(int episodeIndex READ episodeIndex WRITE setEpisodeIndex NOTIFY parametersChanged)

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
    Q_PROPERTY(QString title READ title NOTIFY detailChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY detailChanged)
    Q_PROPERTY(int currentSourceIndex READ currentSourceIndex NOTIFY selectionChanged)
    Q_PROPERTY(int currentEpisodeIndex READ currentEpisodeIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString currentUrl READ currentUrl NOTIFY selectionChanged)
    Q_PROPERTY(bool hasCurrentEpisode READ hasCurrentEpisode NOTIFY selectionChanged)
    Q_PROPERTY(bool isDirectLink READ isDirectLink NOTIFY selectionChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
    Q_PROPERTY(bool showControls READ showControls NOTIFY showControlsChanged)
    // The pointer was used last: its strip shows, not the remote's bar.
    Q_PROPERTY(bool pointerInUse READ pointerInUse NOTIFY pointerInUseChanged)
    Q_PROPERTY(QString appNotice READ appNotice NOTIFY appNoticeChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintTextChanged)
    Q_PROPERTY(orvanta::media::MediaEngine *engine READ engine NOTIFY engineChanged)
    Q_PROPERTY(SourceListModel *sources READ sources CONSTANT)
    Q_PROPERTY(EpisodeListModel *episodes READ episodes CONSTANT)
    // Tracks, speed, the intro and outro marks, the countdown to the next episode.
    Q_PROPERTY(PlayerOptions *options READ options CONSTANT)

public:
    static constexpr int kHideDelayMs = 3000;
    static constexpr double kSkipSeconds = 10;
    static constexpr int kHintMs = 1000;

    explicit VideoPageState(QObject *parent = nullptr);
    ~VideoPageState() override;

    QString videoId() const { return m_videoId; }
    void setVideoId(const QString &videoId);
    int sourceIndex() const { return m_sourceParam; }
    void setSourceIndex(int index);
    int episodeIndex() const { return m_episodeParam; }
    void setEpisodeIndex(int index);

    bool isLoading() const { return m_isLoading; }
    bool hasDetail() const { return m_detail.has_value(); }
    QString title() const;
    // Remarks and year, as the side panel shows them under the title.
    QString subtitle() const;
    int currentSourceIndex() const { return m_sourceIndex; }
    int currentEpisodeIndex() const { return m_episodeIndex; }
    // The current episode's link; empty when the index lies outside the list.
    QString currentUrl() const;
    bool hasCurrentEpisode() const { return m_episodeIndex >= 0 && m_episodeIndex < m_episodes.size(); }
    bool isDirectLink() const { return m_isDirectLink; }
    QString statusText() const { return m_statusText; }
    QString errorText() const { return m_errorText; }
    bool showControls() const { return m_showControls; }
    bool pointerInUse() const { return m_pointerInUse; }
    QString appNotice() const { return m_appNotice; }
    QString hintText() const { return m_hintText; }
    media::MediaEngine *engine() const { return m_session ? m_session->engine() : nullptr; }
    SourceListModel *sources() { return &m_sourcesModel; }
    EpisodeListModel *episodes() { return &m_episodesModel; }
    PlayerOptions *options() { return &m_options; }
    const QList<PackedSource> &packedSources() const { return m_sources; }
    const QList<Episode> &currentEpisodes() const { return m_episodes; }
    const std::optional<Record> &detail() const { return m_detail; }

    // Creation: the engine and its subscriptions, the title, the
    // announcement, the hide timer. Runs once, when the screen is complete.
    void start();
    // Close: keep-awake off, hide timer stopped, engine released. Runs once;
    // every late result after it is dropped.
    Q_INVOKABLE void dispose();
    bool isDisposed() const { return m_disposed; }

    Q_INVOKABLE void switchSource(int index);
    void switchSource(int index, std::optional<int> episodeIndex);
    Q_INVOKABLE void playEpisode(int index);
    // Shows the remote's bar for its three seconds: the keys are in use.
    Q_INVOKABLE void resetHideTimer();
    // The pointer moved over the video: the remote's bar gives way.
    Q_INVOKABLE void pointerMoved();
    Q_INVOKABLE void togglePlay();
    // The progress bar's skips, from the position it shows.
    Q_INVOKABLE void skipBack(double shownPosition);
    Q_INVOKABLE void skipForward(double shownPosition);
    // The pointer's seek bar.
    Q_INVOKABLE void seekTo(double seconds);
    // Volume in steps, mute, and the media keys; true when the key was used.
    Q_INVOKABLE void changeVolume(int steps);
    Q_INVOKABLE void setVolume(int volume);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE bool handleMediaKey(int key);
    Q_INVOKABLE static bool isFullScreenKey(int key);
    // The neighbouring episode of the current source, when there is one.
    Q_INVOKABLE void playNeighbour(int offset);
    Q_INVOKABLE static QString formatDuration(double seconds);
    // The progress bar's fill, 0 while the length is unknown, at most 1.
    Q_INVOKABLE static double progressFraction(double position, double duration);

    static QList<PackedSource> parseSources(const Record &record);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void parametersChanged();
    void isLoadingChanged();
    void detailChanged();
    void selectionChanged();
    void statusChanged();
    void showControlsChanged();
    void pointerInUseChanged();
    void appNoticeChanged();
    // The announcement request has been answered (or has failed).
    void announcementSettled();
    void hintTextChanged();
    void engineChanged();

private:
    QCoro::Task<> fetchDetail();
    QCoro::Task<> fetchAnnouncement();
    QCoro::Task<> playEpisodeTask(int index);
    void beginEpisode(int index);
    QCoro::Task<> initVideoPlayer(QString link, LoadGuard::Ticket ticket, qint64 chosenAt);
    void initWebView(const QString &link);
    void saveToHistory();
    void setStatus(const QString &status, const QString &error);
    void setLoading(bool loading);
    void hideControls();
    // An episode start shows the remote's bar, unless the pointer is in use.
    void showControlsAfterStart();
    void showHint(const QString &text);

    QString m_videoId;
    int m_sourceParam = 0;
    int m_episodeParam = 0;
    bool m_started = false;
    bool m_disposed = false;

    std::optional<Record> m_detail;
    QList<PackedSource> m_sources;
    QList<Episode> m_episodes;
    int m_sourceIndex = 0;
    int m_episodeIndex = 0;
    bool m_isLoading = true;
    bool m_isDirectLink = false;
    bool m_showControls = true;
    bool m_pointerInUse = false;
    QString m_appNotice;
    QString m_statusText;
    QString m_errorText;
    bool m_keepAwake = false;

    QTimer m_hideTimer;
    QTimer m_hintTimer;
    QString m_hintText;
    // Made when the screen starts, so that tests can choose the engine first.
    std::unique_ptr<PlaybackSession> m_session;
    VolumeControl m_volume;
    // When the user last chose what to play (steady_clock nanoseconds).
    qint64 m_chosenAt = 0;

    SourceListModel m_sourcesModel{SourceListModel::Labels::Digits};
    EpisodeListModel m_episodesModel;
    PlayerOptions m_options;
};

} // namespace orvanta
