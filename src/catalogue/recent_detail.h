#pragma once

#include "core/json.h"

#include <QElapsedTimer>
#include <QString>

#include <optional>

namespace orvanta {

// The title record the detail screen received last, kept for a short while:
// the player it opens asks for the same title again, and gets it from here
// without a round trip. Only the detail screen fills it; stale entries are
// never answered. UI thread only.
class RecentDetail
{
public:
    static constexpr qint64 kFreshForMs = 30000;

    static void remember(const QString &videoId, const json::object &record);
    // A copy of the record if it is that title's and still fresh.
    static std::optional<json::object> find(const QString &videoId);
    static void forget();
};

} // namespace orvanta
