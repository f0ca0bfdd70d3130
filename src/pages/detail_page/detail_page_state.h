#pragma once

#include "catalogue/records.h"
#include "core/json.h"
#include "core/load_guard.h"
#include "widgets/play_list_models.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvanta {

// Everything the detail screen shows about one title, fetched once when the
// screen is created, plus the selected play source.
class DetailPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY videoIdChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString pic READ pic NOTIFY changed)
    Q_PROPERTY(QString remarks READ remarks NOTIFY changed)
    Q_PROPERTY(QString year READ year NOTIFY changed)
    Q_PROPERTY(QString area READ area NOTIFY changed)
    Q_PROPERTY(QString typeName READ typeName NOTIFY changed)
    Q_PROPERTY(QString score READ score NOTIFY changed)
    Q_PROPERTY(QString director READ director NOTIFY changed)
    Q_PROPERTY(QString actors READ actors NOTIFY changed)
    Q_PROPERTY(QString synopsis READ synopsis NOTIFY changed)
    Q_PROPERTY(bool hasSources READ hasSources NOTIFY changed)
    Q_PROPERTY(bool showSourceStrip READ showSourceStrip NOTIFY changed)
    Q_PROPERTY(int selectedSourceIndex READ selectedSourceIndex NOTIFY changed)
    Q_PROPERTY(QString widestEpisodeName READ widestEpisodeName NOTIFY changed)
    Q_PROPERTY(SourceListModel *sources READ sources CONSTANT)
    Q_PROPERTY(EpisodeListModel *episodes READ episodes CONSTANT)

public:
    explicit DetailPageState(QObject *parent = nullptr);

    QString videoId() const { return m_videoId; }
    void setVideoId(const QString &videoId);

    bool isLoading() const { return m_isLoading; }
    bool hasDetail() const { return m_detail.has_value(); }
    QString title() const;
    QString pic() const;
    QString remarks() const;
    QString year() const;
    QString area() const;
    QString typeName() const;
    QString score() const;
    QString director() const;
    QString actors() const;
    QString synopsis() const;
    bool hasSources() const { return !m_sources.isEmpty(); }
    bool showSourceStrip() const { return m_sources.size() >= 2; }
    int selectedSourceIndex() const { return m_selectedSourceIndex; }
    QString widestEpisodeName() const { return m_widestEpisodeName; }
    SourceListModel *sources() { return &m_sourceTabs; }
    EpisodeListModel *episodes() { return &m_episodes; }
    const QList<PlaySource> &playSources() const { return m_sources; }

    // Fetches the title; started by componentComplete when QML has built the
    // screen (with its videoId set), called directly by tests.
    QCoro::Task<> fetchDetail();

    Q_INVOKABLE void selectSource(int index);
    // Open the player: the play button from the selected source's first
    // episode, an episode tile from that episode.
    Q_INVOKABLE void play();
    Q_INVOKABLE void openEpisode(int episodeIndex);
    // Has the player's engine made while this screen shows (again), so that
    // the player only has to open the file.
    Q_INVOKABLE void preparePlayer();

    // A member's text, or nothing where the screen's default applies
    // (absent, null, or a type that holds no text); not yet decoded for
    // display (displayText).
    static std::optional<QString> shownText(const Record &record, std::string_view key);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();
    void videoIdChanged();

private:
    QString shown(std::string_view key, const QString &fallback) const;
    void showSource(int index);

    QString m_videoId;
    std::optional<Record> m_detail;
    QString m_pic;
    bool m_isLoading = true;
    QList<PlaySource> m_sources;
    int m_selectedSourceIndex = 0;
    QString m_widestEpisodeName;
    SourceListModel m_sourceTabs{SourceListModel::Labels::Words};
    EpisodeListModel m_episodes;
    LoadGuard m_loads;
};

} // namespace orvanta
