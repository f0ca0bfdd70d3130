/*
 * Runs one visit to the player screen. start() takes the screen's parameters, sets up the engine
 * and fetches the title. The sources and episodes read from that title lead through switchSource()
 * or playEpisode() to beginEpisode(), and playEpisodeTask() then stops the old file and opens the
 * new link. Other work can overtake these coroutines, so after a wait they test a ticket, or a
 * guarded pointer and m_disposed, before they touch members. The remaining methods pass keys and
 * pointer input to the engine, the volume or the options, and decide when the controls show.
 * dispose() ends the visit for good.
 */
#include "video_page_state.h"

#include "catalogue/api.h"
#include "catalogue/display_text.h"
#include "catalogue/fields.h"
#include "catalogue/play_link.h"
#include "catalogue/recent_detail.h"
#include "catalogue/site_config.h"
#include "core/console.h"
#include "platform/platform.h"
#include "player_keys.h"
#include "store/persisted_keys.h"

#include <QPointer>
#include <QScopeGuard>

#include <chrono>
#include <cmath>
#include <exception>

namespace orvanta {

namespace {

const QString kWaiting = QStringLiteral("等待播放...");

// The wake lock can be null, and the request then does nothing.
void setKeepAwake(bool keepAwake)
{
    if (auto &wakeLock = platform::services().wakeLock)
        wakeLock->setKeepAwake(keepAwake);
}

} // namespace

VideoPageState::VideoPageState(QObject *parent) : QObject(parent), m_statusText(kWaiting)
{
    // A child, so a test can read how long the bar has left.
    m_hideTimer.setParent(this);
    // The name lets findChild reach the timer. Having a parent does not delete it twice: as a
    // member it is destroyed before the QObject base deletes its children, and it leaves the
    // parent's list by itself.
    m_hideTimer.setObjectName(QStringLiteral("hideTimer"));
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHideDelayMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &VideoPageState::hideControls);
    m_hintTimer.setSingleShot(true);
    m_hintTimer.setInterval(kHintMs);
    connect(&m_hintTimer, &QTimer::timeout, this, [this] {
        m_hintText.clear();
        emit hintTextChanged();
    });
    connect(&m_volume, &VolumeControl::hint, this, &VideoPageState::showHint);
    // Evaluated when asked, so it follows source and episode changes. With 12 episodes, index 10
    // has a next one (11 < 12) and index 11 has none.
    m_options.setHasNext([this] { return m_episodeIndex >= 0 && m_episodeIndex + 1 < m_episodes.size(); });
    // Goes through playEpisode(), so the end of the countdown stamps m_chosenAt just as a press by
    // the user does.
    connect(&m_options, &PlayerOptions::nextEpisodeDue, this, [this] {
        if (!m_disposed)
            playNeighbour(1);
    });
}

// dispose() returns at once if QML has already called it, so both ways of closing may happen.
VideoPageState::~VideoPageState()
{
    dispose();
}

// Ignored once started: the engine options, the fetch and the progress key are built on this id
// and would no longer agree with each other.
void VideoPageState::setVideoId(const QString &videoId)
{
    if (m_started || videoId == m_videoId)
        return;
    m_videoId = videoId;
    emit parametersChanged();
}

// Kept apart from m_sourceIndex: this is what the screen was opened with, while m_sourceIndex
// moves as sources are switched.
void VideoPageState::setSourceIndex(int index)
{
    if (m_started || index == m_sourceParam)
        return;
    m_sourceParam = index;
    emit parametersChanged();
}

void VideoPageState::setEpisodeIndex(int index)
{
    if (m_started || index == m_episodeParam)
        return;
    m_episodeParam = index;
    emit parametersChanged();
}

// QML calls this after the initial property values are set, so start() reads the final parameters.
void VideoPageState::componentComplete()
{
    start();
}

QString VideoPageState::title() const
{
    return m_detail ? displayText(*m_detail, fields::vodName) : QString();
}

QString VideoPageState::subtitle() const
{
    if (!m_detail)
        return {};
    return displayText(*m_detail, fields::vodRemarks) + QStringLiteral(" · ") + displayText(*m_detail, fields::vodYear);
}

QString VideoPageState::currentUrl() const
{
    return hasCurrentEpisode() ? m_episodes[m_episodeIndex].url : QString();
}

namespace {

// A steady clock does not jump when the system time is changed. Its values mean something only
// when compared with each other.
qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void VideoPageState::start()
{
    if (m_started || m_disposed)
        return;
    m_started = true;
    // The screen opens on the user's choice of an episode.
    m_chosenAt = steadyNow();
    m_sourceIndex = m_sourceParam;
    m_episodeIndex = m_episodeParam;

    m_session = std::make_unique<PlaybackSession>();
    connect(m_session.get(), &PlaybackSession::progressMarked, this, &VideoPageState::saveToHistory);
    // Without an engine the screen still opens and fetches its title; the error line tells why
    // nothing plays.
    if (media::MediaEngine *engine = m_session->engine()) {
        connect(engine, &media::MediaEngine::errorOccurred, this, [this](const QString &message) {
            console::line(QStringLiteral("播放器报错: ") + message);
            setStatus(m_statusText, message);
        });
        connect(engine, &media::MediaEngine::completedChanged, this, [](bool completed) {
            console::line(QStringLiteral("播放状态改变: ") +
                          (completed ? QStringLiteral("已完成") : QStringLiteral("播放中")));
        });
        // Only the status line changes here. The present error text is passed back in, so
        // buffering does not wipe a reported error.
        connect(engine, &media::MediaEngine::bufferingChanged, this, [this](bool buffering) {
            setStatus(buffering ? QStringLiteral("正在缓冲数据...") : QStringLiteral("缓冲完成，尝试开播"),
                      m_errorText);
        });
        // engine() returned null until the session existed, so bindings have to read it again.
        emit engineChanged();
        m_options.setVideoId(m_videoId);
        m_options.setEngine(engine);
        m_volume.setEngine(engine);
        m_volume.applyStored();
    } else {
        const QString error = QStringLiteral("媒体引擎不可用");
        console::line(QStringLiteral("播放引擎初始化失败: ") + error);
        setStatus(m_statusText, QStringLiteral("初始化失败: ") + error);
    }

    // Must come after the engine set-up. When the title is found in RecentDetail there is no wait
    // at all, and the first episode begins inside this call.
    fetchDetail();
    fetchAnnouncement();
    resetHideTimer();
}

void VideoPageState::dispose()
{
    if (m_disposed)
        return;
    // Set before anything is torn down, so that calls arriving during the release find the screen
    // closed and return.
    m_disposed = true;
    if (m_keepAwake) {
        m_keepAwake = false;
        setKeepAwake(false);
    }
    m_hideTimer.stop();
    m_hintTimer.stop();
    // The helpers let go of the engine before the session releases it.
    m_volume.setEngine(nullptr);
    m_options.setEngine(nullptr);
    if (m_session) {
        // Cuts the engine's signals to this object first, so a late error or buffering change
        // cannot alter the status during the release.
        if (media::MediaEngine *engine = m_session->engine())
            engine->disconnect(this);
        m_session->release();
    }
}

QCoro::Task<> VideoPageState::fetchDetail()
{
    // The screen may be destroyed while the request is out. The guarded pointer is a local of the
    // coroutine, so it can still be read then.
    QPointer<VideoPageState> self(this);
    setLoading(true);
    std::optional<Record> detail;
    try {
        Record record;
        if (std::optional<Record> recent = RecentDetail::find(m_videoId)) {
            // The detail screen that opened this one has just received it:
            // the file can go to the engine while the screen is still built.
            record = std::move(*recent);
        } else {
            record = co_await Api::getDetail(m_videoId);
        }
        // An empty record leaves detail unset and so counts as no title, the same as a failed
        // request.
        if (!record.empty())
            detail = std::move(record);
    } catch (const std::exception &e) {
        // A record of the wrong shape counts as no title: the spinner must end.
        console::line(QStringLiteral("Fetch Detail Error: ") + QString::fromUtf8(e.what()));
    }
    // self has to be tested first, because m_disposed is itself a member of an object that may be
    // gone.
    if (!self || m_disposed)
        co_return;
    if (detail) {
        m_detail = std::move(detail);
        m_sources = parseSources(*m_detail);
        m_sourcesModel.setCount(int(m_sources.size()));
        emit detailChanged();
        if (!m_sources.isEmpty()) {
            // The parameter may not fit the sources just received: index 5 with 3 sources falls
            // back to 0. The episode index is checked in switchSource(), once that source's list
            // is known.
            if (m_sourceIndex < 0 || m_sourceIndex >= m_sources.size())
                m_sourceIndex = 0;
            // The overload with an episode leaves m_chosenAt alone, so the time of choice stays
            // the opening of the screen and includes the fetch.
            switchSource(m_sourceIndex, m_episodeIndex);
        }
    }
    setLoading(false);
}

QCoro::Task<> VideoPageState::fetchAnnouncement()
{
    QPointer<VideoPageState> self(this);
    const SiteConfig config = SiteConfig::fromReply(co_await Api::getConfig());
    if (!self || m_disposed)
        co_return;
    // Told on every way out, whatever the reply held.
    const auto settled = qScopeGuard([this] { emit announcementSettled(); });
    // A failed request or a deployment without "data" shows no strip.
    if (config.data() == SiteConfig::Data::Absent || config.data() == SiteConfig::Data::Null)
        co_return;
    const SiteConfigValue notice = config.appNotice();
    // A missing notice is accepted like a text one. Anything else is logged, and the notice shown
    // so far stays.
    if (config.data() != SiteConfig::Data::Object || !(notice.isMissing() || notice.isText())) {
        console::line(QStringLiteral("Fetch Announcement Error: ") +
                      (config.data() != SiteConfig::Data::Object ? QStringLiteral("\"data\" is not an object")
                                                                  : QStringLiteral("\"app_notice\" is not a text")));
        co_return;
    }
    const QString text = notice.textOr();
    if (text != m_appNotice) {
        m_appNotice = text;
        emit appNoticeChanged();
    }
}

QList<PackedSource> VideoPageState::parseSources(const Record &record)
{
    return parsePackedSources(record);
}

// The user's choice of a source: it stamps the time, and with no episode given the new source
// starts at its first one.
void VideoPageState::switchSource(int index)
{
    m_chosenAt = steadyNow();
    switchSource(index, std::nullopt);
}

void VideoPageState::switchSource(int index, std::optional<int> episodeIndex)
{
    if (m_disposed || index < 0 || index >= m_sources.size())
        return;
    m_sourceIndex = index;
    m_episodes = parseEpisodes(m_sources[index].urls);
    m_sourcesModel.setCurrent(index);
    m_episodesModel.setEpisodes(m_episodes, m_episodeIndex);
    emit selectionChanged();
    // A source without episodes is still selected and listed, but starts nothing.
    if (m_episodes.isEmpty())
        return;
    // An index outside this source's list falls back to the first episode: 12 in a list of 8 gives
    // 0.
    int e = episodeIndex.value_or(0);
    if (e < 0 || e >= m_episodes.size())
        e = 0;
    beginEpisode(e);
}

void VideoPageState::playEpisode(int index)
{
    m_chosenAt = steadyNow();
    beginEpisode(index);
}

// Starts an episode without stamping the time of choice. The range is checked here, before the
// coroutine runs; the returned task is dropped and the coroutine carries on by itself.
void VideoPageState::beginEpisode(int index)
{
    if (m_disposed || index < 0 || index >= m_episodes.size())
        return;
    playEpisodeTask(index);
}

QCoro::Task<> VideoPageState::playEpisodeTask(int index)
{
    if (!m_session)
        co_return;
    // Taken before the wait below, so of two quick starts the older one finds its ticket void and
    // gives up.
    const LoadGuard::Ticket ticket = m_session->begin();
    // Copied before the wait, since a later choice overwrites the member.
    const qint64 chosenAt = m_chosenAt;
    m_options.episodeStarting();
    co_await m_session->stop();
    // The ticket is a local, so it can be tested before any member is touched.
    if (!ticket)
        co_return;

    // A new start clears the last episode's error and keeps the status line.
    setStatus(m_statusText, QString());
    // Requested once and held across episodes, until dispose() gives it back.
    if (!m_keepAwake) {
        m_keepAwake = true;
        setKeepAwake(true);
    }

    // Moved only after the stop. Within one source, a history save made during the stop still
    // carries the outgoing episode's index and name.
    m_episodeIndex = index;
    const QString link = m_episodes[index].url;
    m_isDirectLink = orvanta::isDirectLink(link);
    m_episodesModel.setCurrent(index);
    emit selectionChanged();
    if (m_isDirectLink) {
        console::line(QStringLiteral("检测到直链地址: ") + link);
        setStatus(QStringLiteral("检测到直链，准备播放..."), m_errorText);
        // Not awaited: it runs up to its first wait and then continues alone, so the controls
        // below appear while the file is still loading.
        initVideoPlayer(link, ticket, chosenAt);
    } else {
        console::line(QStringLiteral("检测到解析地址，启用 WebView: ") + link);
        setStatus(QStringLiteral("非直链，尝试网页解析..."), m_errorText);
        initWebView(link);
        // The page link ends the start here: no embedded page view exists.
        co_return;
    }
    showControlsAfterStart();
}

QCoro::Task<> VideoPageState::initVideoPlayer(QString link, LoadGuard::Ticket ticket, qint64 chosenAt)
{
    // Built before the first wait, while the source and episode indexes are still those of this
    // start.
    const QString key = store::progressKey(m_videoId, m_sourceIndex, m_episodeIndex);
    // Playback waits for the marks because play() is given the intro.
    const player::SkipMarks marks = co_await m_options.load();
    if (!ticket)
        co_return;
    const std::optional<QString> error = co_await m_session->play(ticket, link, key, chosenAt, marks.intro);
    if (!error || !ticket)
        co_return; // overtaken by a newer start, or the screen has closed
    // An empty text means the file was opened; a text with content is the reason it was not.
    if (!error->isEmpty()) {
        console::line(QStringLiteral("播放引擎初始化失败: ") + *error);
        setStatus(m_statusText, QStringLiteral("初始化失败: ") + *error);
    }
    // Shown after a failure too. It also restarts the hide delay, which began when loading did.
    showControlsAfterStart();
}

void VideoPageState::initWebView(const QString &link)
{
    Q_UNUSED(link)
    console::line(QStringLiteral("WebView 初始化失败: 此平台没有内嵌网页视图"));
}

// Runs on the session's progressMarked signal. Without a title or an engine there is nothing to
// record.
void VideoPageState::saveToHistory()
{
    media::MediaEngine *player = engine();
    if (!m_detail || !player || m_disposed)
        return;
    store::PlaybackSnapshot moment;
    moment.positionSeconds = player->position();
    moment.durationSeconds = player->duration();
    moment.sourceIndex = m_sourceIndex;
    moment.episodeIndex = m_episodeIndex;
    // The index may lie outside the list, as it can before an episode has begun; the name is then
    // left empty.
    moment.episodeName = m_episodeIndex >= 0 && m_episodeIndex < m_episodes.size() ? m_episodes[m_episodeIndex].name
                                                                                     : QString();
    store::saveWatchHistory(m_detail, moment);
}

// Also hands control back from the pointer to the remote: the flag is cleared before the bar is
// shown, so the two sets of controls do not overlap. Each call starts the full delay again.
void VideoPageState::resetHideTimer()
{
    m_hideTimer.stop();
    if (m_disposed)
        return;
    if (m_pointerInUse) {
        m_pointerInUse = false;
        emit pointerInUseChanged();
    }
    if (!m_showControls) {
        m_showControls = true;
        emit showControlsChanged();
    }
    m_hideTimer.start();
}

void VideoPageState::showControlsAfterStart()
{
    // The pointer's strip stays the one set of controls while the pointer
    // is what was used last.
    if (!m_pointerInUse)
        resetHideTimer();
}

// Only the first move after key use does anything; further moves return early and emit no signals.
void VideoPageState::pointerMoved()
{
    if (m_disposed || m_pointerInUse)
        return;
    m_pointerInUse = true;
    emit pointerInUseChanged();
    m_hideTimer.stop();
    hideControls();
}

void VideoPageState::hideControls()
{
    if (m_disposed || !m_showControls)
        return;
    m_showControls = false;
    emit showControlsChanged();
}

void VideoPageState::togglePlay()
{
    media::MediaEngine *player = m_disposed ? nullptr : engine();
    if (!player)
        return;
    // At the end of a file mpv holds its last frame, paused: playing again
    // starts the episode over, past its intro, as players do.
    if (player->completed() && !player->playing())
        player->seek(double(m_options.marks().intro));
    player->togglePause();
}

// seekTo() stops at the start: from 4 seconds, 4 - 10 = -6 becomes 0.
void VideoPageState::skipBack(double shownPosition)
{
    seekTo(shownPosition - kSkipSeconds);
}

// Counts from the position the bar shows, not the engine's, so 95 seconds leads to 105. No upper
// limit is applied here.
void VideoPageState::skipForward(double shownPosition)
{
    if (!m_disposed && engine() && std::isfinite(shownPosition))
        engine()->seek(shownPosition + kSkipSeconds);
}

void VideoPageState::seekTo(double seconds)
{
    // The finite test matters for NaN: std::max(0.0, NaN) yields 0, which would throw playback
    // back to the start.
    if (!m_disposed && engine() && std::isfinite(seconds))
        engine()->seek(std::max(0.0, seconds));
}

void VideoPageState::setVolume(int volume)
{
    if (!m_disposed)
        m_volume.setVolume(volume);
}

void VideoPageState::changeVolume(int steps)
{
    if (!m_disposed)
        m_volume.changeVolume(steps);
}

void VideoPageState::toggleMute()
{
    if (!m_disposed)
        m_volume.toggleMute();
}

// Starting a running timer begins its delay anew, so several quick volume steps keep the hint up
// until one second after the last.
void VideoPageState::showHint(const QString &text)
{
    m_hintText = text;
    emit hintTextChanged();
    m_hintTimer.start();
}

// A true result means the key is used up, even when there is no engine or no neighbouring episode
// for it to act on.
bool VideoPageState::handleMediaKey(int key)
{
    media::MediaEngine *player = m_disposed ? nullptr : engine();
    switch (playerCommandFor(key)) {
    case PlayerCommand::VolumeUp:
        changeVolume(1);
        return true;
    case PlayerCommand::VolumeDown:
        changeVolume(-1);
        return true;
    case PlayerCommand::Mute:
        toggleMute();
        return true;
    case PlayerCommand::TogglePlay:
        togglePlay();
        return true;
    case PlayerCommand::Play:
        // Play must not pause a running file, so it toggles only when nothing plays. Using
        // togglePlay() also restarts an episode that has ended.
        if (player && !player->playing())
            togglePlay();
        return true;
    case PlayerCommand::Pause:
        if (player)
            player->pause();
        return true;
    case PlayerCommand::NextEpisode:
        playNeighbour(1);
        return true;
    case PlayerCommand::PreviousEpisode:
        playNeighbour(-1);
        return true;
    case PlayerCommand::FullScreen: // the screen's own
    case PlayerCommand::None:
        return false;
    }
    return false;
}

// handleMediaKey() leaves this key unused, so the screen can ask here and act on it itself.
bool VideoPageState::isFullScreenKey(int key)
{
    return playerCommandFor(key) == PlayerCommand::FullScreen;
}

// Does not wrap: the step before the first or past the last episode is ignored.
void VideoPageState::playNeighbour(int offset)
{
    const int index = m_episodeIndex + offset;
    if (index >= 0 && index < m_episodes.size())
        playEpisode(index);
}

// Fractions are cut off and hours appear only when there are some: 3725.9 gives "01:02:05" and 65
// gives "01:05". Negative or non-finite input reads as "00:00".
QString VideoPageState::formatDuration(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // Clamped far beyond any real media so the integer maths stays defined.
    const qint64 total = qint64(std::min(seconds, 1e12));
    const qint64 h = total / 3600;
    const qint64 m = total / 60 - 60 * h;
    const qint64 s = total - 60 * (total / 60);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return h > 0 ? two(h) + u':' + two(m) + u':' + two(s) : two(m) + u':' + two(s);
}

double VideoPageState::progressFraction(double position, double duration)
{
    if (!std::isfinite(position) || !std::isfinite(duration))
        return 0;
    // Compared in whole milliseconds: 30 of 120 seconds is 30000 / 120000 = 0.25. A length under
    // one millisecond counts as unknown, which also avoids dividing by zero.
    const double durationMs = std::floor(duration * 1000);
    if (durationMs < 1)
        return 0;
    return std::clamp(std::floor(position * 1000) / durationMs, 0.0, 1.0);
}

// Both lines share one signal. A caller changing one passes the other's present value, which may
// be a reference to the member itself; that self-assignment is harmless.
void VideoPageState::setStatus(const QString &status, const QString &error)
{
    if (status == m_statusText && error == m_errorText)
        return;
    m_statusText = status;
    m_errorText = error;
    emit statusChanged();
}

void VideoPageState::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

} // namespace orvanta
