#pragma once

#include "core/json.h"
#include "pages/home_page/home_feed.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvanta {

// The home section as the last complete load left it: the replies behind the
// sidebar and the home content, kept in one file of the per-user cache
// folder so that the next start can show them in its first frame while it
// asks the catalogue again. Only these replies are kept; never the
// preferences.
struct HomeSnapshot
{
    static constexpr qint64 kKeptForMs = 7LL * 24 * 60 * 60 * 1000;

    QString apiBase;
    qint64 savedAtMs = 0;
    json::object config; // the configuration reply as it came
    json::array categories;
    std::optional<json::object> featured;
    QList<HomeFeed::Row> rows;

    // Where it is kept: "home.json" in the cache location, or in the folder
    // set here. Under QStandardPaths' test mode nothing is kept until a
    // folder is set, so that one test's home never shows in another's.
    static QString filePath();
    static void setFolder(const QString &folder);

    // The snapshot in that file when it reads back whole, was made for this
    // catalogue address and is at most a week old; none otherwise. A file
    // that is there but cannot be used is reported on the console with
    // "Home Cache Ignored: " and the reason; no file is no snapshot, quietly.
    static std::optional<HomeSnapshot> read(const QString &path, const QString &apiBase, qint64 nowMs);
    // The file's text.
    std::string encode() const;
    // Decodes encode()'s text; none, with the reason, when it is not whole.
    static std::optional<HomeSnapshot> decode(std::string_view text, QString &why);
    // Writes the file atomically (a new file renamed over the old one), off
    // the calling thread; a failure is reported on the console.
    void saveInBackground(const QString &path) const;
};

} // namespace orvanta
