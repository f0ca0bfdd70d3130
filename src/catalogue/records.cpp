/*
 * Reads catalogue records into the forms the screens use: identifiers, cleaned texts,
 * sub-categories and play sources. Play data is split in three levels: "$$$" between sources, "#"
 * between episodes, "$" between an episode's name and address. Both source parsers share
 * parseSources and differ only in whether the episode list is split at once or kept packed.
 */
#include "records.h"

#include "catalogue/fields.h"

#include <QRegularExpression>

namespace orvanta {

namespace {

// The play-list members must be strings; anything else counts as missing.
QString playText(const Record &video, std::string_view key)
{
    const json::value *v = member(video, key);
    return v && v->is_string() ? toQString(v->get_string()) : QString();
}

// Pairs source codes with play lists by position; make builds the wanted form from each pair.
template <typename Source, typename Make>
QList<Source> parseSources(const Record &video, Make make)
{
    QList<Source> sources;
    // Empty parts must stay, or later codes would be paired with the wrong list. An empty code is
    // skipped only after its position has been counted.
    const QStringList codes = playText(video, fields::vodPlayFrom).split(QStringLiteral("$$$"), Qt::KeepEmptyParts);
    const QStringList lists = playText(video, fields::vodPlayUrl).split(QStringLiteral("$$$"), Qt::KeepEmptyParts);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (codes[i].isEmpty())
            continue;
        // A code without a matching list still yields a source, with an empty list.
        sources.append(make(codes[i], i < lists.size() ? lists[i] : QString()));
    }
    return sources;
}

} // namespace

QString videoIdOf(const Record &video)
{
    return textOf(video, fields::vodId);
}

QString plainSynopsis(const QString &html)
{
    // The negated class also matches line breaks, so a tag spread over several lines is removed. A
    // "<" with no later ">" stays.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    return text.remove(tag);
}

QString actorLine(const QString &actors)
{
    QString text = actors;
    return text.replace(QLatin1Char(','), QStringLiteral(" / "));
}

std::optional<QString> positiveCategoryId(const QString &typeId)
{
    bool ok = false;
    // Fails on overflow as well as on non-digits. The number is written out afresh below, so " 007
    // " becomes "7".
    const qint64 number = typeId.trimmed().toLongLong(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    return QString::number(number);
}

QList<const Record *> subCategoriesOf(const json::array &categories, const QString &parentId)
{
    QList<const Record *> found;
    if (parentId.isEmpty() || parentId == QLatin1String("0"))
        return found;
    for (const json::value &value : categories) {
        if (!value.is_object())
            continue;
        const Record &category = value.get_object();
        if (textOf(category, fields::typePid) == parentId && textOf(category, fields::typeId) != parentId)
            found.append(&category);
    }
    return found;
}

Episode parseEpisode(QStringView piece)
{
    // Views instead of split lists: titles can carry thousands of episodes.
    const qsizetype first = piece.indexOf(u'$');
    // Without "$" the piece serves as both name and address.
    if (first < 0) {
        const QString whole = piece.toString();
        return Episode{whole, whole};
    }
    const qsizetype second = piece.indexOf(u'$', first + 1);
    const QStringView address = second < 0 ? piece.mid(first + 1) : piece.mid(first + 1, second - first - 1);
    return Episode{piece.left(first).toString(), address.toString()};
}

QList<Episode> parseEpisodes(const QString &playList)
{
    QList<Episode> episodes;
    // One more piece than there are separators, as empty pieces are kept: "a#" gives two episodes,
    // the last with empty fields.
    episodes.reserve(playList.count(u'#') + 1);
    for (QStringView piece : QStringView(playList).tokenize(u'#'))
        episodes.append(parseEpisode(piece));
    return episodes;
}

QList<PlaySource> parsePlaySources(const Record &video)
{
    if (!member(video, fields::vodPlayFrom) || member(video, fields::vodPlayFrom)->is_null())
        return {};
    return parseSources<PlaySource>(video, [](const QString &code, const QString &list) {
        return PlaySource{code, parseEpisodes(list)};
    });
}

QList<PackedSource> parsePackedSources(const Record &video)
{
    if (!member(video, fields::vodPlayFrom) || member(video, fields::vodPlayFrom)->is_null())
        return {};
    return parseSources<PackedSource>(video, [](const QString &code, const QString &list) {
        return PackedSource{code, list};
    });
}

} // namespace orvanta
