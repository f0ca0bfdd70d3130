/*
 * Keeps the home section in a JSON file between runs. Saving encodes on the calling thread and
 * leaves the writing to a pool thread. Reading goes the other way through ever narrower checks:
 * size, JSON, the shape of the members, then catalogue address and age. A file that fails a check
 * gives no snapshot at all, never a partly filled one. The folder is one value shared by the whole
 * process, looked up each time a path is asked for.
 */
#include "home_snapshot.h"

#include "core/console.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

namespace orvanta {

namespace {

// Raise this when the layout written by encode() changes: decode() accepts this exact number only,
// so a file of another layout is turned down and not misread.
constexpr int kFormat = 1;
// Far above a real home section (a few hundred titles, a few hundred
// categories); a file beyond it is not one of ours.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// Handed out by reference so that setFolder() can assign to it; being a local static, it is built
// on first use, whatever the order of static initialisation.
QString &chosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void HomeSnapshot::setFolder(const QString &folder)
{
    chosenFolder() = folder;
}

QString HomeSnapshot::filePath()
{
    QString folder = chosenFolder();
    if (folder.isEmpty()) {
        if (QStandardPaths::isTestModeEnabled())
            return {};
        folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    }
    return QDir(folder).filePath(QStringLiteral("home.json"));
}

std::string HomeSnapshot::encode() const
{
    json::array rowList;
    for (const HomeFeed::Row &row : rows)
        rowList.push_back(json::object{{"heading", toStd(row.heading)}, {"videos", row.videos}});
    // A missing featured title is written as null, not left out: decode() takes null for "no
    // title" but an absent member for a damaged file.
    json::object file{
        {"format", kFormat},
        {"api_base", toStd(apiBase)},
        {"saved_at", savedAtMs},
        {"config", config},
        {"categories", categories},
        {"featured", featured ? json::value(*featured) : json::value(nullptr)},
        {"rows", std::move(rowList)},
    };
    return orvanta::serialize(file);
}

// The reason is filled in only on failure. Members are looked up first and copied only after their
// type has been checked.
std::optional<HomeSnapshot> HomeSnapshot::decode(std::string_view text, QString &why)
{
    boost::system::error_code error;
    const json::value parsed = parseJson(text, error);
    if (error || !parsed.is_object()) {
        why = QStringLiteral("the file is not a JSON object");
        return std::nullopt;
    }
    const json::object &file = parsed.get_object();
    const auto wrong = [&why](const char *what) {
        why = QStringLiteral("the file has no ") + QLatin1String(what);
        return std::nullopt;
    };
    // Tested before the other members, whose checks presume this layout. A missing number is an
    // empty optional, which never equals kFormat, so it fails too.
    if (integerOf(file, "format") != kFormat)
        return wrong("known format");
    HomeSnapshot snapshot;
    const json::value *base = member(file, "api_base");
    const std::optional<qint64> savedAt = integerOf(file, "saved_at");
    const json::value *config = member(file, "config");
    const json::value *categories = member(file, "categories");
    const json::value *featured = member(file, "featured");
    const json::value *rows = member(file, "rows");
    if (!base || !base->is_string())
        return wrong("catalogue address");
    // The second test insists on a JSON integer, which is how encode() writes the time.
    if (!savedAt || !member(file, "saved_at")->is_int64())
        return wrong("time of saving");
    if (!config || !config->is_object())
        return wrong("configuration");
    // An empty list fails here, while an empty list of rows passes below.
    if (!categories || !categories->is_array() || categories->get_array().empty())
        return wrong("categories");
    if (!featured || !(featured->is_null() || featured->is_object()))
        return wrong("featured title");
    if (!rows || !rows->is_array())
        return wrong("rows");
    // One unreadable row rejects the whole file; skipping it would show a home section with a gap.
    for (const json::value &row : rows->get_array()) {
        const json::value *heading = row.is_object() ? member(row.get_object(), "heading") : nullptr;
        const json::value *videos = row.is_object() ? member(row.get_object(), "videos") : nullptr;
        if (!heading || !heading->is_string() || !videos || !videos->is_array())
            return wrong("readable rows");
        snapshot.rows.append({toQString(heading->get_string()), videos->get_array()});
    }
    snapshot.apiBase = toQString(base->get_string());
    snapshot.savedAtMs = *savedAt;
    snapshot.config = config->get_object();
    snapshot.categories = categories->get_array();
    if (featured->is_object())
        snapshot.featured = featured->get_object();
    return snapshot;
}

std::optional<HomeSnapshot> HomeSnapshot::read(const QString &path, const QString &apiBase, qint64 nowMs)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    const auto ignored = [](const QString &why) {
        console::line(QStringLiteral("Home Cache Ignored: ") + why);
        return std::nullopt;
    };
    // Checked before opening, so that an oversized file is never read into memory.
    if (file.size() > kMaxFileBytes)
        return ignored(QStringLiteral("the file is too large"));
    if (!file.open(QIODevice::ReadOnly))
        return ignored(QStringLiteral("the file cannot be read: ") + file.errorString());
    const QByteArray bytes = file.readAll();
    QString why;
    std::optional<HomeSnapshot> snapshot = decode(std::string_view(bytes.constData(), size_t(bytes.size())), why);
    if (!snapshot)
        return ignored(why);
    if (snapshot->apiBase != apiBase)
        return ignored(QStringLiteral("it is for another catalogue"));
    // The limit is 604,800,000 ms: a file of exactly that age still passes, one millisecond more
    // does not. A time in the future gives a negative age and passes here, hence the next check.
    if (nowMs - snapshot->savedAtMs > kKeptForMs)
        return ignored(QStringLiteral("it is older than a week"));
    // A clock set back: the file's age cannot be told.
    if (snapshot->savedAtMs > nowMs)
        return ignored(QStringLiteral("it was saved at a time still to come"));
    return snapshot;
}

void HomeSnapshot::saveInBackground(const QString &path) const
{
    // Encoded here, where the rows live; written where no frame waits.
    QByteArray bytes = QByteArray::fromStdString(encode());
    // The task owns its copies of path and bytes, so the snapshot may be destroyed as soon as this
    // returns.
    QThreadPool::globalInstance()->start([path, bytes = std::move(bytes)] {
        // QSaveFile puts its temporary file beside the target, so the folder has to exist first.
        // If it cannot be made, open() fails and reports it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        // Each step runs only if the one before succeeded. Without a commit the temporary file is
        // discarded and the previous snapshot stays as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            console::line(QStringLiteral("Home Cache Error: ") + file.errorString());
    });
}

} // namespace orvanta
