/*
 * Fetches one title's record and turns it into the texts, source tabs and episode list that the
 * detail screen binds to. Completion of the QML item starts the fetch, whose result fills the
 * record, the picture, the sources and then the first source's episodes before a single changed
 * signal announces them together. The text getters read the stored record on each call and fall
 * back to defaults while there is none. Choosing another source swaps only the episode data, and
 * playing hands the video id with the source and episode positions to the navigator.
 */
#include "detail_page_state.h"

#include "catalogue/api.h"
#include "catalogue/display_text.h"
#include "catalogue/fields.h"
#include "catalogue/picture_address.h"
#include "catalogue/recent_detail.h"
#include "core/console.h"
#include "media/media_engine.h"
#include "navigation/navigator.h"

#include <QTimer>

#include <exception>

namespace orvanta {

namespace {

// Rough width of a label in half-width units: wide (CJK) characters count
// twice, which is all the episode grid needs to pick the label to measure.
int labelWeight(const QString &label)
{
    // "第1集" weighs 2 + 1 + 2 = 5, more than the four of "EP01".
    int weight = 0;
    for (QChar c : label)
        weight += c.unicode() >= 0x2E80 ? 2 : 1;
    return weight;
}

QString widestName(const QList<Episode> &episodes)
{
    QString widest;
    int best = -1;
    for (const Episode &episode : episodes) {
        const QString name = displayText(episode.name);
        const int weight = labelWeight(name);
        // Strictly greater, so the first of several equally wide names is kept.
        if (weight > best) {
            best = weight;
            widest = name;
        }
    }
    return widest;
}

} // namespace

DetailPageState::DetailPageState(QObject *parent) : QObject(parent) {}

void DetailPageState::setVideoId(const QString &videoId)
{
    // Setting the same id again emits nothing, and a new id does not start a fetch by itself.
    if (videoId == m_videoId)
        return;
    m_videoId = videoId;
    emit videoIdChanged();
}

void DetailPageState::componentComplete()
{
    // The task is not awaited: it runs up to its first suspension, then control comes back here
    // and the engine's timer is set while the request is under way.
    fetchDetail();
    preparePlayer();
}

void DetailPageState::preparePlayer()
{
    // After the screen's slide: making the engine takes a few milliseconds
    // of the UI thread.
    constexpr int kAfterSlideMs = 300;
    // With this as the context object, the timer does not fire once the screen's state is
    // destroyed.
    QTimer::singleShot(kAfterSlideMs, this, [] { media::prepareEngine(); });
}

std::optional<QString> DetailPageState::shownText(const Record &record, std::string_view key)
{
    const json::value *v = member(record, key);
    if (!v)
        return std::nullopt;
    switch (v->kind()) {
    case json::kind::string:
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_:
        return textOf(*v);
    case json::kind::array: {
        // A list of names is what a deployment would mean by it; joined with
        // "," it reads like the text form (and the actor line splits it).
        QStringList parts;
        // Entries that are neither text nor number are skipped: ["A", null, 7] gives "A,7". A list
        // without usable entries gives an empty text rather than nothing, so the default does not
        // replace it.
        for (const json::value &item : v->get_array()) {
            if (item.is_string() || item.is_number())
                parts << textOf(item);
        }
        return parts.join(QLatin1Char(','));
    }
    case json::kind::null:
    case json::kind::bool_:
    case json::kind::object:
        return std::nullopt;
    }
    return std::nullopt;
}

QString DetailPageState::shown(std::string_view key, const QString &fallback) const
{
    if (!m_detail)
        return fallback;
    // The fallback covers only a member without text; one that is present but empty stays empty.
    return displayText(shownText(*m_detail, key).value_or(fallback));
}

QString DetailPageState::title() const
{
    return shown(fields::vodName, QString());
}

QString DetailPageState::pic() const
{
    return m_pic;
}

QString DetailPageState::remarks() const
{
    return shown(fields::vodRemarks, QStringLiteral("高清"));
}

QString DetailPageState::year() const
{
    return shown(fields::vodYear, QString());
}

QString DetailPageState::area() const
{
    return shown(fields::vodArea, QString());
}

QString DetailPageState::typeName() const
{
    return shown(fields::typeName, QString());
}

QString DetailPageState::score() const
{
    return shown(fields::vodScore, QStringLiteral("0.0"));
}

QString DetailPageState::director() const
{
    return shown(fields::vodDirector, QStringLiteral("未知"));
}

QString DetailPageState::actors() const
{
    const std::optional<QString> text = m_detail ? shownText(*m_detail, fields::vodActor) : std::nullopt;
    // actorLine works on the text as sent, and decoding for display comes last.
    return text ? displayText(actorLine(*text)) : QStringLiteral("未知");
}

QString DetailPageState::synopsis() const
{
    const std::optional<QString> text = m_detail ? shownText(*m_detail, fields::vodContent) : std::nullopt;
    return text ? displayText(plainSynopsis(*text)) : QStringLiteral("暂无介绍");
}

QCoro::Task<> DetailPageState::fetchDetail()
{
    // A closed screen drops the reply: nothing below the await may touch
    // this object unless the ticket says it still exists.
    const LoadGuard::Ticket ticket = m_loads.begin();
    // A local copy, since the reply must be remembered under the id that was asked for and the
    // member may have changed or be gone by then.
    const QString videoId = m_videoId;
    m_isLoading = true;
    emit changed();

    std::optional<Record> detail;
    std::optional<QString> error;
    try {
        json::object record = co_await Api::getDetail(videoId);
        if (!record.empty()) {
            // Done before the move empties record, and before the ticket check, so a reply that
            // arrives after the screen closed is still remembered.
            RecentDetail::remember(videoId, record);
            detail = std::move(record);
        }
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!ticket)
        co_return;
    if (error)
        console::line(QStringLiteral("Fetch Detail Error: ") + *error);
    // After a failure or an empty record, whatever was shown before stays and only the loading
    // state ends.
    if (detail) {
        m_detail = std::move(detail);
        m_pic = pictureAddress(*m_detail);
        m_sources = parsePlaySources(*m_detail);
        m_sourceTabs.setCount(int(m_sources.size()));
        // Called directly because selectSource would return early: index 0 is already the selected
        // one on a first load.
        showSource(0);
    }
    m_isLoading = false;
    emit changed();
}

void DetailPageState::showSource(int index)
{
    m_selectedSourceIndex = index;
    m_sourceTabs.setCurrent(index);
    // Index 0 is also passed when the title has no sources, which gives an empty episode list. A
    // negative index must be ruled out by the caller, who also emits changed afterwards.
    const QList<Episode> episodes = index < m_sources.size() ? m_sources[index].episodes : QList<Episode>();
    m_widestEpisodeName = widestName(episodes);
    m_episodes.setEpisodes(episodes);
}

void DetailPageState::selectSource(int index)
{
    if (index < 0 || index >= m_sources.size() || index == m_selectedSourceIndex)
        return;
    showSource(index);
    emit changed();
}

void DetailPageState::play()
{
    Navigator::instance()->openPlayer(m_videoId, m_selectedSourceIndex, 0);
}

void DetailPageState::openEpisode(int episodeIndex)
{
    // The bound is the selected source's list, so the two positions handed to the player belong
    // together.
    if (episodeIndex < 0 || episodeIndex >= m_episodes.count())
        return;
    Navigator::instance()->openPlayer(m_videoId, m_selectedSourceIndex, episodeIndex);
}

} // namespace orvanta
