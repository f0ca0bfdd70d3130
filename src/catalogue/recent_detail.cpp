/*
 * Holds at most one title record in a function-local static: remember replaces it, and find checks
 * identifier and age before copying it out.
 */
#include "recent_detail.h"

namespace orvanta {

namespace {

struct Entry
{
    QString videoId;
    json::object record;
    QElapsedTimer age;
};

std::optional<Entry> &entry()
{
    static std::optional<Entry> kept;
    return kept;
}

} // namespace

void RecentDetail::remember(const QString &videoId, const json::object &record)
{
    Entry fresh{videoId, record, {}};
    fresh.age.start();
    entry() = std::move(fresh);
}

std::optional<json::object> RecentDetail::find(const QString &videoId)
{
    std::optional<Entry> &kept = entry();
    if (!kept || kept->videoId != videoId)
        return std::nullopt;
    // An entry exactly kFreshForMs old is already stale. It is dropped here, as no timer clears
    // it.
    if (kept->age.elapsed() >= kFreshForMs) {
        kept.reset();
        return std::nullopt;
    }
    return kept->record;
}

void RecentDetail::forget()
{
    entry().reset();
}

} // namespace orvanta
