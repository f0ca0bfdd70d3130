#pragma once

#include "catalogue/api.h"
#include "core/json.h"
#include "filter_options.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include <optional>

namespace orvanta {

// The category id a section loads: the chosen sub-category, else the
// section's own "type_id". Empty text, "0" or a text that is no integer
// gives none (the request then carries no "t").
std::optional<QString> categoryIdFor(const std::optional<QString> &subType, const QString &sectionId);

// Which page of a category is shown, and how one page is asked for and read.
class CategoryUnion;

class CategoryPager
{
public:
    // One page as the service answered it.
    struct Page
    {
        json::array videos;
        int pageCount = 1;
        // The titles the whole category holds, where the reply says.
        std::optional<qint64> total;
    };

    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    bool hasPrevious() const { return m_page > 1; }
    bool hasNext() const { return m_page < m_pageCount; }
    // "第 2 / 7 页"
    QString text() const;

    // Each gives false and changes nothing when there is no such page.
    bool next();
    bool previous();
    // Back to page 1 (a new section or filter); the page count stays until
    // the next reply.
    void toFirstPage() { m_page = 1; }
    void setPageCount(int pageCount) { m_pageCount = pageCount; }

    // The request for the current page, 25 titles.
    VideoListQuery query(const std::optional<QString> &categoryId, const FilterSelection &filters) const;

    // The page a reply holds, or nothing when its "list" is absent or not a
    // list. "pagecount" is read as text: absent or no integer gives 1, and a
    // reported 0 stays 0. At most asked titles are kept: a hostile or broken
    // server may send thousands for a page of 25, each costing a card and a
    // poster request. The surplus is dropped with reportSurplus's line.
    static std::optional<Page> readReply(const json::object &reply, int asked);
    // "Home Page: Reply held <n> titles, <asked> asked for; the rest are dropped"
    static void reportSurplus(size_t received, int asked);
    // Throws ApiRequestFailed when the request failed.
    static QCoro::Task<std::optional<Page>> fetch(VideoListQuery query);

    bool operator==(const CategoryPager &) const = default;

private:
    int m_page = 1;
    int m_pageCount = 1;
};

// Servers that file titles only under sub-categories, and match "t" exactly,
// answer a parent's id with nothing; its titles are then the union of its
// sub-categories'. Each sub-category is read as a stream of its own pages
// (same query, its own id) in the order the service sorts them, and the
// streams are merged newest first ("vod_time"; by "vod_hits" when the order
// is "hits"; a title without one keeps its place after the title before it
// in its sub-category), each title once. Page n
// is the n-th pageSize of that merged order; a sub-category's next page is
// asked only when the merge reaches its end, at most kInFlight at a time,
// and what was read is kept for the other pages. The page count follows the
// merged total: the sum of the sub-categories' "total" (else their page
// count times the page size) until every stream has ended.
class CategoryUnion
{
public:
    static constexpr int kMaxSubCategories = 50;
    static constexpr int kInFlight = 4;

    // ids: the sub-categories' "type_id"s. Those that are no positive integer
    // are skipped and past kMaxSubCategories cut, each with a console line.
    CategoryUnion(const QString &categoryId, const QStringList &ids, VideoListQuery query);

    // The rule for a category whose own first page came back empty, on the
    // home rows and in a section alike: it stands for the union of its
    // sub-categories (said on the console), or for nothing when it has none
    // that can be asked for.
    static std::shared_ptr<CategoryUnion> standingFor(const json::array &categories, const QString &categoryId,
                                                      const VideoListQuery &query);

    const QString &categoryId() const { return m_categoryId; }
    const QStringList &ids() const { return m_ids; }
    bool isEmpty() const { return m_streams.empty(); }

    // Page n of the union (query.page is ignored; query.num is the page
    // size). Nothing when no sub-category answered with a list. Throws
    // ApiRequestFailed when a request failed; what was read stays, so asking
    // again picks up where it stopped. Hold the union in a shared pointer
    // while the task runs.
    // wanted: asked before each request; once it says no, no further
    // request is made and nothing comes back.
    static QCoro::Task<std::optional<CategoryPager::Page>> page(std::shared_ptr<CategoryUnion> self, int n,
                                                                std::function<bool()> wanted = {});

private:
    struct Stream
    {
        QString id;
        json::array titles;
        size_t head = 0;
        int nextPage = 1;
        bool ended = false;
        bool answered = false;
        std::optional<qint64> total;
        std::optional<qint64> lastKey; // of the title last taken
        QSet<QString> ids; // of the titles read, to notice a page read again
    };

    QCoro::Task<> read(Stream &stream);
    // Moves heads into the merged order until it holds count titles, or a
    // stream must be read first (false), or every stream has ended.
    bool merge(size_t count);
    qint64 keyOf(const Stream &stream) const;
    int pageCount() const;

    QString m_categoryId;
    QStringList m_ids;
    VideoListQuery m_query;
    bool m_byHits = false;
    std::vector<Stream> m_streams;
    json::array m_merged;
    QSet<QString> m_seen;
};

} // namespace orvanta
