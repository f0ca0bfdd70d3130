#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvanta {

struct Episode
{
    QString name;
    QString url;
    bool operator==(const Episode &) const = default;
};

// Expanded form, used by the detail screen.
struct PlaySource
{
    QString name;
    QList<Episode> episodes;
};

// Packed form, used by the player: the play list stays unsplit until chosen.
struct PackedSource
{
    QString name;
    QString urls;
};

// The title's identifier as text: decimal digits for a number, a string as it
// is, and an empty text when it is absent or null.
QString videoIdOf(const Record &video);

// Synopsis shown as plain text: each "<...>" removed, nothing else touched.
QString plainSynopsis(const QString &html);

// Actor names joined with " / " in place of every ",".
QString actorLine(const QString &actors);

// The sub-categories of the category whose "type_id" is parentId: every
// record of categories that names it as "type_pid", except one naming
// itself, in the service's order.
QList<const Record *> subCategoriesOf(const json::array &categories, const QString &parentId);

// A "type_id" as the service is asked for it ("t"): the decimal text of a
// positive integer, or nothing for any other text (asked without "t", it
// would bring the whole catalogue).
std::optional<QString> positiveCategoryId(const QString &typeId);

Episode parseEpisode(QStringView piece);
QList<Episode> parseEpisodes(const QString &playList);

QList<PlaySource> parsePlaySources(const Record &video);
QList<PackedSource> parsePackedSources(const Record &video);

} // namespace orvanta
