/*
 * Pages through the titles of a category and, for a category with no titles of its own, through
 * its sub-categories merged into one list. CategoryPager holds the page number, builds the query
 * and turns a reply into a Page. CategoryUnion keeps one stream of fetched titles per
 * sub-category: page() alternates merge(), which takes the highest key among the stream heads,
 * with read(), which fetches for streams that have run dry. Streams and merged titles persist
 * between calls, so a later page continues where the last one stopped.
 */
#include "category_pager.h"

#include "catalogue/fields.h"
#include "catalogue/records.h"
#include "core/console.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

namespace orvanta {

namespace {

// Seconds since the epoch: a number (or numeric text) as it is, a date and
// time text as stock servers write it, read as UTC (one server, one zone).
std::optional<qint64> timeOf(const json::object &video)
{
    const json::value *value = member(video, fields::vodTime);
    if (!value)
        return std::nullopt;
    // Tried before the date form, so numeric text such as "1700000000" is taken as seconds.
    if (const std::optional<qint64> seconds = integerOf(*value))
        return seconds;
    if (!value->is_string())
        return std::nullopt;
    // Date and time apart: read as local time, a time in a daylight-saving
    // gap would not exist.
    const QString text = textOf(*value).trimmed();
    qsizetype split = text.indexOf(QLatin1Char(' '));
    if (split < 0)
        split = text.indexOf(QLatin1Char('T'));
    // "2024-03-10 02:30:00" and "2024-03-10T02:30:00" both split at position 10. A date alone
    // counts as midnight. If either half fails to parse there is no time, and keyOf puts another
    // key in its place.
    const QDate date = QDate::fromString(split < 0 ? text : text.left(split), QStringLiteral("yyyy-MM-dd"));
    const QTime time = split < 0 ? QTime(0, 0) : QTime::fromString(text.mid(split + 1), Qt::ISODate);
    if (date.isValid() && time.isValid())
        return QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch();
    return std::nullopt;
}

} // namespace

std::optional<QString> categoryIdFor(const std::optional<QString> &subType, const QString &sectionId)
{
    // A sub-type that is present wins even when it is empty, which then means no category rather
    // than the section's own id.
    const QString idText = subType.value_or(sectionId);
    if (idText.isEmpty() || idText == QLatin1String("0"))
        return std::nullopt;
    bool ok = false;
    const qint64 id = idText.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Written back from the number, so "007" becomes "7".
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
    // A reply without a list gives nothing, while an empty list gives a Page without videos.
    // CategoryUnion relies on the difference to tell whether a sub-category answered.
    const json::value *list = member(reply, "list");
    if (!list || !list->is_array())
        return std::nullopt;
    bool ok = false;
    const int count = textOf(reply, "pagecount").toInt(&ok);
    const json::array &all = list->get_array();
    // Copy only what is kept: a reply of 10,000 records is not duplicated.
    json::array videos;
    // A negative number is raised to 0 before the cast, which would otherwise turn it into a huge
    // size. With 50 records received and 20 asked for, 20 are kept.
    const size_t kept = std::min(all.size(), size_t(std::max(asked, 0)));
    videos.reserve(kept);
    for (size_t i = 0; i < kept; ++i)
        videos.push_back(all[i]);
    if (all.size() > kept)
        reportSurplus(all.size(), asked);
    // A page count that is absent or not a number is read as 1.
    return Page{std::move(videos), ok ? count : 1, integerOf(reply, "total")};
}

void CategoryPager::reportSurplus(size_t received, int asked)
{
    console::line(QStringLiteral("Home Page: Reply held %1 titles, %2 asked for; the rest are dropped")
                      .arg(received)
                      .arg(asked));
}

QCoro::Task<std::optional<CategoryPager::Page>> CategoryPager::fetch(VideoListQuery query)
{
    // Taken now, because the query is moved into the request on the next line.
    const int asked = query.num;
    QCoro::Task<ApiReply> pending = Api::requestVideoList(std::move(query));
    ApiReply reply = co_await pending;
    // A failed request throws, which keeps it apart from an answer that merely holds no list.
    if (reply.failed)
        throw ApiRequestFailed("the catalogue did not answer");
    if (reply.listReceived > size_t(std::max(asked, 0)))
        reportSurplus(reply.listReceived, asked);
    co_return readReply(reply.body, asked);
}

std::shared_ptr<CategoryUnion> CategoryUnion::standingFor(const json::array &categories,
                                                          const QString &categoryId, const VideoListQuery &query)
{
    QStringList ids;
    for (const Record *category : subCategoriesOf(categories, categoryId))
        ids.append(textOf(*category, fields::typeId));
    if (ids.isEmpty())
        return nullptr;
    // The constructor may drop every id, so the union can be empty even though ids was not.
    auto united = std::make_shared<CategoryUnion>(categoryId, ids, query);
    if (united->isEmpty())
        return nullptr;
    console::line(QStringLiteral("Home Page: Category %1 has no titles of its own, showing its sub-categories %2")
                      .arg(categoryId, united->ids().join(QLatin1Char(','))));
    return united;
}

// The hits flag is read from m_query because the query parameter has already been moved from.
CategoryUnion::CategoryUnion(const QString &categoryId, const QStringList &ids, VideoListQuery query)
    : m_categoryId(categoryId), m_query(std::move(query)), m_byHits(m_query.order == QLatin1String("hits"))
{
    for (const QString &id : ids) {
        const std::optional<QString> text = positiveCategoryId(id);
        if (!text) {
            console::line(QStringLiteral("Home Page: Sub-category id \"%1\" of category %2 is not a positive "
                                         "integer; skipped")
                              .arg(id, categoryId));
            continue;
        }
        // A repeated id would give two streams that fetch the same pages.
        if (!m_ids.contains(*text))
            m_ids.append(*text);
    }
    if (m_ids.size() > kMaxSubCategories) {
        console::line(QStringLiteral("Home Page: Category %1 has %2 sub-categories, the first %3 are shown")
                          .arg(categoryId)
                          .arg(m_ids.size())
                          .arg(kMaxSubCategories));
        m_ids.resize(kMaxSubCategories);
    }
    // One stream per id, in the same order. The vector must not be resized afterwards: page()
    // holds Stream pointers across awaits.
    m_streams.resize(size_t(m_ids.size()));
    for (qsizetype i = 0; i < m_ids.size(); ++i)
        m_streams[size_t(i)].id = m_ids[i];
}

// Fetches the next page of one stream and appends its titles. If the fetch throws, the stream is
// untouched, so a later call asks for the same page again.
QCoro::Task<> CategoryUnion::read(Stream &stream)
{
    VideoListQuery query = m_query;
    query.typeId = stream.id;
    query.page = stream.nextPage;
    QCoro::Task<std::optional<CategoryPager::Page>> pending = CategoryPager::fetch(std::move(query));
    std::optional<CategoryPager::Page> page = co_await pending;
    // A page that has no list, or no titles, is the stream's end; a short
    // one is not (servers cap the page size).
    if (page)
        stream.answered = true;
    if (!page || page->videos.empty()) {
        stream.ended = true;
        co_return;
    }
    // The size is estimated from the first page: the announced total if there is one, otherwise
    // pages times page size, so 3 pages of 20 count as 60.
    if (stream.nextPage == 1) {
        if (page->total && *page->total >= 0)
            stream.total = page->total;
        else
            stream.total = qint64(std::max(page->pageCount, 0)) * m_query.num;
    }
    // A server that ignores the page asked for sends the same titles again:
    // a page with nothing new ends the stream.
    bool fresh = false;
    for (const json::value &video : page->videos) {
        // A title without an id cannot be recognised as a repeat, so it counts as new.
        const QString id = video.is_object() ? videoIdOf(video.get_object()) : QString();
        if (id.isEmpty() || !stream.ids.contains(id))
            fresh = true;
        if (!id.isEmpty())
            stream.ids.insert(id);
    }
    if (!fresh) {
        stream.ended = true;
        co_return;
    }
    for (const json::value &video : page->videos)
        stream.titles.push_back(video);
    ++stream.nextPage;
    // After page 3 of 3, nextPage is 4 and the stream ends without a further request.
    if (stream.nextPage > page->pageCount)
        stream.ended = true;
}

// Extends m_merged to count titles, or as far as the streams reach. False means that a stream has
// to be read first; calling again after that resumes from the stored heads.
bool CategoryUnion::merge(size_t count)
{
    while (m_merged.size() < count) {
        Stream *best = nullptr;
        qint64 bestKey = 0;
        for (Stream &stream : m_streams) {
            // A stream that is dry but not ended stops the merge, because its next title could
            // have the highest key of all.
            if (stream.head >= stream.titles.size()) {
                if (!stream.ended)
                    return false;
                continue;
            }
            const qint64 key = keyOf(stream);
            // On equal keys the earlier sub-category goes first.
            if (!best || key > bestKey) {
                best = &stream;
                bestKey = key;
            }
        }
        if (!best)
            return true;
        best->lastKey = bestKey;
        const json::value &video = best->titles[best->head++];
        const QString id = video.is_object() ? videoIdOf(video.get_object()) : QString();
        if (!id.isEmpty()) {
            // A title listed in several sub-categories appears once. Its stream's head has already
            // moved past it, so the loop still advances.
            if (m_seen.contains(id))
                continue;
            m_seen.insert(id);
        }
        m_merged.push_back(video);
    }
    return true;
}

qint64 CategoryUnion::keyOf(const Stream &stream) const
{
    const json::value &video = stream.titles[stream.head];
    std::optional<qint64> key;
    // With keys 50, none, 30 the middle title borrows 50 from lastKey. One with no key before it
    // gets the largest value and so comes out at once, instead of holding back the titles behind
    // it.
    if (video.is_object())
        key = m_byHits ? integerOf(video.get_object(), fields::vodHits) : timeOf(video.get_object());
    // A title without one keeps its place in its sub-category's order.
    return key.value_or(stream.lastKey.value_or(std::numeric_limits<qint64>::max()));
}

int CategoryUnion::pageCount() const
{
    const qint64 size = std::max(m_query.num, 1);
    bool allEnded = true;
    qint64 total = 0;
    for (const Stream &stream : m_streams) {
        // Once every stream is ended and used up, the merged size is exact, with duplicates left
        // out. Until then the sum is an estimate that can change as pages arrive.
        allEnded = allEnded && stream.ended && stream.head >= stream.titles.size();
        if (stream.ended)
            total += qint64(stream.titles.size());
        else
            total += std::max(stream.total.value_or(0), qint64(stream.titles.size()));
    }
    if (allEnded)
        total = qint64(m_merged.size());
    // Rounds up: 45 titles at 20 a page give (45 + 19) / 20 = 3 pages.
    return int(std::min<qint64>((total + size - 1) / size, std::numeric_limits<int>::max()));
}

// Taking the shared pointer by value keeps the union alive while the coroutine is suspended. An
// empty wanted function means that the page stays wanted.
QCoro::Task<std::optional<CategoryPager::Page>> CategoryUnion::page(std::shared_ptr<CategoryUnion> self, int n,
                                                                    std::function<bool()> wanted)
{
    const auto stillWanted = [&wanted] { return !wanted || wanted(); };
    const size_t size = size_t(std::max(self->m_query.num, 1));
    // Counts from the first page on: page 3 at 20 a page needs 60 merged titles, of which 40 to 59
    // are returned.
    const size_t count = size * size_t(std::max(n, 1));
    while (!self->merge(count)) {
        if (!stillWanted())
            co_return std::nullopt;
        std::vector<Stream *> due;
        for (Stream &stream : self->m_streams) {
            if (stream.head >= stream.titles.size() && !stream.ended)
                due.push_back(&stream);
        }
        // A few lanes, each taking the next stream due.
        size_t next = 0;
        std::exception_ptr failure;
        const auto lane = [&]() -> QCoro::Task<> {
            while (next < due.size() && stillWanted()) {
                // The lanes share next, and it advances before the await, so no two lanes read the
                // same stream.
                Stream *stream = due[next++];
                try {
                    co_await self->read(*stream);
                } catch (...) {
                    // Keeps the first failure and lets the lanes carry on, since they use locals
                    // of this loop by reference and must all finish before it is left.
                    if (!failure)
                        failure = std::current_exception();
                }
            }
        };
        std::vector<QCoro::Task<>> lanes;
        // QCoro tasks start running when created, so the lanes overlap, and the awaits below only
        // wait for them to end.
        for (size_t i = 0; i < std::min(due.size(), size_t(kInFlight)); ++i)
            lanes.push_back(lane());
        for (auto &running : lanes)
            co_await running;
        if (failure)
            std::rethrow_exception(failure);
    }
    if (!stillWanted())
        co_return std::nullopt;
    // If no sub-category returned a list there is no page at all. If one did but held no titles,
    // the result is an empty page.
    const bool answered = std::any_of(self->m_streams.begin(), self->m_streams.end(),
                                      [](const Stream &s) { return s.answered; });
    if (!answered)
        co_return std::nullopt;
    CategoryPager::Page result;
    // Both ends are held to the merged size: with 45 titles, page 3 gives the last 5 and page 4 is
    // empty.
    const size_t from = std::min(count - size, self->m_merged.size());
    const size_t to = std::min(count, self->m_merged.size());
    result.videos = json::array(self->m_merged.begin() + std::ptrdiff_t(from),
                                self->m_merged.begin() + std::ptrdiff_t(to));
    result.pageCount = self->pageCount();
    co_return result;
}

} // namespace orvanta
