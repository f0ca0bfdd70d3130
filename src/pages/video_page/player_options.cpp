#include "player_options.h"

#include "core/console.h"
#include "core/json.h"
#include "store/preferences_store.h"
#include "video_page_state.h"

#include <QHash>

#include <cmath>

namespace orvanta::player {

using media::MediaTrack;

QString languageName(const QString &code)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("chi"), QStringLiteral("中文")}, {QStringLiteral("zho"), QStringLiteral("中文")},
        {QStringLiteral("zh"), QStringLiteral("中文")},  {QStringLiteral("chs"), QStringLiteral("简体中文")},
        {QStringLiteral("cht"), QStringLiteral("繁体中文")}, {QStringLiteral("yue"), QStringLiteral("粤语")},
        {QStringLiteral("eng"), QStringLiteral("英语")}, {QStringLiteral("en"), QStringLiteral("英语")},
        {QStringLiteral("jpn"), QStringLiteral("日语")}, {QStringLiteral("ja"), QStringLiteral("日语")},
        {QStringLiteral("kor"), QStringLiteral("韩语")}, {QStringLiteral("ko"), QStringLiteral("韩语")},
        {QStringLiteral("fre"), QStringLiteral("法语")}, {QStringLiteral("fra"), QStringLiteral("法语")},
        {QStringLiteral("ger"), QStringLiteral("德语")}, {QStringLiteral("deu"), QStringLiteral("德语")},
        {QStringLiteral("spa"), QStringLiteral("西班牙语")}, {QStringLiteral("rus"), QStringLiteral("俄语")},
    };
    const QString key = code.trimmed().toLower();
    // "und" is mpv's and ffmpeg's "not said".
    if (key.isEmpty() || key == QLatin1String("und"))
        return {};
    return names.value(key, code.trimmed());
}

QString trackLabel(const MediaTrack &track, int ordinal)
{
    if (!track.title.trimmed().isEmpty())
        return track.title.trimmed();
    if (const QString language = languageName(track.language); !language.isEmpty())
        return language;
    return (track.kind == MediaTrack::Kind::Audio ? QStringLiteral("音轨 %1") : QStringLiteral("字幕 %1")).arg(ordinal);
}

QList<MediaTrack> tracksOfKind(const QList<MediaTrack> &tracks, MediaTrack::Kind kind)
{
    QList<MediaTrack> out;
    for (const MediaTrack &track : tracks) {
        if (track.kind == kind)
            out.append(track);
    }
    return out;
}

TrackChoice choiceFor(const MediaTrack *track)
{
    TrackChoice choice;
    choice.made = true;
    choice.off = !track;
    if (track) {
        choice.language = track->language;
        choice.title = track->title;
    }
    return choice;
}

std::optional<int> trackFor(const QList<MediaTrack> &tracks, MediaTrack::Kind kind, const TrackChoice &choice)
{
    if (!choice.made)
        return std::nullopt;
    if (choice.off)
        return 0;
    const QList<MediaTrack> ofKind = tracksOfKind(tracks, kind);
    // The language first: that is what carries over from one episode to the
    // next; a title alone only where no language is given.
    for (const MediaTrack &track : ofKind) {
        if (!choice.language.isEmpty() && track.language.compare(choice.language, Qt::CaseInsensitive) == 0)
            return track.id;
    }
    for (const MediaTrack &track : ofKind) {
        if (choice.language.isEmpty() && !choice.title.isEmpty() && track.title == choice.title)
            return track.id;
    }
    return std::nullopt;
}

QStringList speedLabels()
{
    return {QStringLiteral("0.5×"), QStringLiteral("0.75×"), QStringLiteral("1.0×"),
            QStringLiteral("1.25×"), QStringLiteral("1.5×"), QStringLiteral("2.0×")};
}

int speedIndex(double speed)
{
    for (int i = 0; i < int(std::size(kSpeeds)); ++i) {
        if (std::abs(kSpeeds[i] - speed) < 1e-6)
            return i;
    }
    return -1;
}

QString skipKey(const QString &videoId)
{
    return QStringLiteral("skip_") + videoId;
}

QString encodeSkipMarks(const SkipMarks &marks)
{
    json::object object;
    if (marks.intro > 0)
        object["intro"] = marks.intro;
    if (marks.outro > 0)
        object["outro"] = marks.outro;
    return toQString(json::serialize(object));
}

SkipMarks decodeSkipMarks(const QString &text)
{
    SkipMarks marks;
    boost::system::error_code error;
    const std::string bytes = toStd(text);
    const json::value parsed = parseJson(bytes, error);
    if (error || !parsed.is_object())
        return marks;
    const auto seconds = [&parsed](const char *key) -> qint64 {
        const json::value *value = parsed.get_object().if_contains(key);
        if (value && value->is_int64() && value->get_int64() > 0)
            return value->get_int64();
        if (value && value->is_uint64() && value->get_uint64() <= uint64_t(INT64_MAX))
            return qint64(value->get_uint64());
        return 0;
    };
    marks.intro = seconds("intro");
    marks.outro = seconds("outro");
    return marks;
}

QCoro::Task<SkipMarks> loadSkipMarks(QString videoId)
{
    try {
        store::PreferencesStore *prefs = co_await store::PreferencesStore::open();
        if (const std::optional<QString> text = prefs->readText(skipKey(videoId)))
            co_return decodeSkipMarks(*text);
    } catch (const std::exception &e) {
        console::line(QStringLiteral("Skip Marks Error: ") + QString::fromUtf8(e.what()));
    }
    co_return SkipMarks{};
}

QCoro::Task<bool> saveSkipMarks(QString videoId, SkipMarks marks)
{
    try {
        store::PreferencesStore *prefs = co_await store::PreferencesStore::open();
        if (marks.intro <= 0 && marks.outro <= 0)
            co_return co_await prefs->remove(skipKey(videoId));
        co_return co_await prefs->writeText(skipKey(videoId), encodeSkipMarks(marks));
    } catch (const std::exception &e) {
        console::line(QStringLiteral("Skip Marks Error: ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

qint64 startPosition(qint64 resumeAt, const SkipMarks &marks)
{
    return std::max(resumeAt, marks.intro);
}

bool reachedOutro(double position, const SkipMarks &marks)
{
    return marks.outro > 0 && marks.outro > marks.intro && std::isfinite(position) && position >= double(marks.outro);
}

QString introLabel(const SkipMarks &marks)
{
    return marks.intro > 0 ? QStringLiteral("片头 ") + VideoPageState::formatDuration(double(marks.intro))
                           : QStringLiteral("设为片头");
}

QString outroLabel(const SkipMarks &marks)
{
    return marks.outro > 0 ? QStringLiteral("片尾 ") + VideoPageState::formatDuration(double(marks.outro))
                           : QStringLiteral("设为片尾");
}

} // namespace orvanta::player
