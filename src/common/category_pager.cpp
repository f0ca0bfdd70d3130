/*
 * Moves through the pages of a category, asks the service for one and turns the reply into titles
 * with a page count. query copies the current page number into a request, fetch sends it and
 * readReply cuts the answer to the size asked for. fetchUnion runs one fetch for each distinct
 * sub-category and lets unite merge, deduplicate and sort the results. The fetching functions are
 * static and leave the pager's state alone, so a caller has to pass the reported page count to
 * setPageCount before next can move beyond page 1.
 */
#include "category_pager.h"

#include "console.h"
#include "records.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <vector>

namespace orvanta {

namespace {

// Seconds since the epoch: a number (or numeric text) as it is, a date and
// time text as stock servers write it, read as UTC (one server, one zone).
std::optional<qint64> timeOf(const json::object &video)
{
    const json::value *value = member(video, "vod_time");
    if (!value)
        return std::nullopt;
    if (const std::optional<qint64> seconds = integerOf(*value))
        return seconds;
    if (!value->is_string())
        return std::nullopt;
    // Date and time apart: read as local time, a time in a daylight-saving
    // gap would not exist.
    const QString text = textOf(*value).trimmed();
    // A text without a separator is taken as a date alone and counts from midnight: the day after
    // the epoch gives 86400.
    qsizetype split = text.indexOf(QLatin1Char(' '));
    if (split < 0)
        split = text.indexOf(QLatin1Char('T'));
    const QDate date = QDate::fromString(split < 0 ? text : text.left(split), QStringLiteral("yyyy-MM-dd"));
    const QTime time = split < 0 ? QTime(0, 0) : QTime::fromString(text.mid(split + 1), Qt::ISODate);
    if (date.isValid() && time.isValid())
        return QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch();
    return std::nullopt;
}

} // namespace

std::optional<QString> categoryIdFor(const std::optional<QString> &subType, const QString &sectionId)
{
    // A chosen sub-category that is present but empty does not fall back to the section; it ends
    // in the empty test below and gives none.
    const QString idText = subType.value_or(sectionId);
    if (idText.isEmpty() || idText == QLatin1String("0"))
        return std::nullopt;
    bool ok = false;
    const qint64 id = idText.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Written anew from the number, so "007" is sent as "7".
    return QString::number(id);
}

QString CategoryPager::text() const
{
    return QStringLiteral("第 %1 / %2 页").arg(m_page).arg(m_pageCount);
}

bool CategoryPager::next()
{
    if (!hasNext())
        return false;
    ++m_page;
    return true;
}

bool CategoryPager::previous()
{
    if (!hasPrevious())
        return false;
    --m_page;
    return true;
}

VideoListQuery CategoryPager::query(const std::optional<QString> &categoryId,
                                    const FilterSelection &filters) const
{
    VideoListQuery query;
    query.typeId = categoryId;
    query.page = m_page;
    query.year = filters.year;
    query.area = filters.area;
    query.order = filters.order;
    return query;
}

std::optional<CategoryPager::Page> CategoryPager::readReply(const json::object &reply, int asked)
{
    const json::value *list = member(reply, "list");
    if (!list || !list->is_array())
        return std::nullopt;
    bool ok = false;
    // Going through text accepts both 7 and "7"; a number too large for int fails the conversion
    // and counts as 1 page.
    const int count = textOf(reply, "pagecount").toInt(&ok);
    const json::array &all = list->get_array();
    // Copy only what is kept: a reply of 10,000 records is not duplicated.
    json::array videos;
    // A negative asked is raised to 0 before the cast, since as a size_t it would become huge and
    // keep everything. With 30 records and 25 asked for, 25 are kept and 5 reported.
    const size_t kept = std::min(all.size(), size_t(std::max(asked, 0)));
    videos.reserve(kept);
    for (size_t i = 0; i < kept; ++i)
        videos.push_back(all[i]);
    if (all.size() > kept)
        reportSurplus(all.size(), asked);
    return Page{std::move(videos), ok ? count : 1};
}

void CategoryPager::reportSurplus(size_t received, int asked)
{
    console::line(QStringLiteral("Home Page: Reply held %1 titles, %2 asked for; the rest are dropped")
                      .arg(received)
                      .arg(asked));
}

QCoro::Task<std::optional<CategoryPager::Page>> CategoryPager::fetch(VideoListQuery query)
{
    // Read before the move below, which may leave query without its values.
    const int asked = query.num;
    co_return readReply(co_await Api::getVideoList(std::move(query)), asked);
}

QCoro::Task<std::optional<CategoryPager::Page>> CategoryPager::fetchUnion(VideoListQuery query,
                                                                          QStringList subCategoryIds)
{
    // A repeated id would cost a second request for the same titles. The first occurrence stays,
    // so the order that unite relies on for ties is kept.
    subCategoryIds.removeDuplicates();
    // A QCoro task starts running when it is called, so the loop below sends all requests before
    // the first one is awaited.
    std::vector<QCoro::Task<std::optional<Page>>> pending;
    pending.reserve(size_t(subCategoryIds.size()));
    for (const QString &id : std::as_const(subCategoryIds)) {
        VideoListQuery one = query;
        one.typeId = id;
        pending.push_back(fetch(std::move(one)));
    }
    QList<Page> pages;
    // Awaited in the order of the ids, not of arrival, so the same replies give the same union
    // every time.
    for (const auto &task : pending) {
        // A sub-category without a list is left out and the others still count.
        if (std::optional<Page> page = co_await task)
            pages.append(std::move(*page));
    }
    if (pages.isEmpty())
        co_return std::nullopt;
    co_return unite(pages, query.order.value_or(QString()));
}

QStringList CategoryPager::subCategoryIds(const json::array &categories, const QString &id)
{
    QStringList ids;
    for (const Record *category : subCategoriesOf(categories, id))
        ids.append(textOf(*category, "type_id"));
    return ids;
}

void CategoryPager::reportUnion(const QString &id, const QStringList &subCategoryIds)
{
    // Both texts go into one arg call, so a "%2" inside id is not mistaken for a placeholder.
    console::line(QStringLiteral("Home Page: Category %1 has no titles of its own, showing its sub-categories %2")
                      .arg(id, subCategoryIds.join(QLatin1Char(','))));
}

// The result is not cut to the size of one page: three sub-categories with 25 different titles
// each give 75.
CategoryPager::Page CategoryPager::unite(const QList<Page> &pages, const QString &order)
{
    struct Entry
    {
        std::optional<qint64> key;
        // Points into pages, which stays unchanged until the records are copied out at the end;
        // sorting moves small entries instead of whole records.
        const json::value *video;
    };
    const bool byHits = order == QLatin1String("hits");
    Page united;
    // Starts below the default of 1, so that pages which all report 0 give 0.
    united.pageCount = 0;
    std::vector<Entry> entries;
    QSet<QString> seen;
    for (const Page &page : pages) {
        united.pageCount = std::max(united.pageCount, page.pageCount);
        for (const json::value &video : page.videos) {
            const json::object *record = video.is_object() ? &video.get_object() : nullptr;
            const QString id = record ? videoIdOf(*record) : QString();
            // Records without an id cannot be compared, so they are all kept. Of those sharing an
            // id, the first one met wins.
            if (!id.isEmpty()) {
                if (seen.contains(id))
                    continue;
                seen.insert(id);
            }
            std::optional<qint64> key;
            if (record)
                key = byHits ? integerOf(*record, "vod_hits") : timeOf(*record);
            entries.push_back({key, &video});
        }
    }
    // Stable, because equal keys and missing keys must keep their incoming order: keys 5, none, 9,
    // 5 become 9, 5, 5, none.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.key && b.key)
            return *a.key > *b.key;
        return a.key.has_value() && !b.key.has_value();
    });
    united.videos.reserve(entries.size());
    for (const Entry &entry : entries)
        united.videos.push_back(*entry.video);
    return united;
}

} // namespace orvanta
