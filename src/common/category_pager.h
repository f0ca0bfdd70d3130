#pragma once

#include "api.h"
#include "filter_options.h"
#include "json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace orvanta {

// The category id a section loads: the chosen sub-category, else the
// section's own "type_id". Empty text, "0" or a text that is no integer
// gives none (the request then carries no "t").
std::optional<QString> categoryIdFor(const std::optional<QString> &subType, const QString &sectionId);

// Which page of a category is shown, and how one page is asked for and read.
class CategoryPager
{
public:
    // One page as the service answered it.
    struct Page
    {
        json::array videos;
        int pageCount = 1;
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
    static QCoro::Task<std::optional<Page>> fetch(VideoListQuery query);

    // Servers that file titles only under sub-categories, and match "t"
    // exactly, answer a parent's id with nothing; its titles are then the
    // union of its sub-categories'. Page query.page of that union: every
    // sub-category asked at once with the same query under its own id, the
    // titles newest first ("vod_time"; by "vod_hits" when the order is
    // "hits"), those without one after in the order they came, each title
    // once; the page count is the largest reported. Nothing when no
    // sub-category answered with a list.
    static QCoro::Task<std::optional<Page>> fetchUnion(VideoListQuery query, QStringList subCategoryIds);
    // Its pure part: the pages the sub-categories answered, in their order.
    static Page unite(const QList<Page> &pages, const QString &order);
    // The "type_id"s of the sub-categories of the category id.
    static QStringList subCategoryIds(const json::array &categories, const QString &id);
    // The console line that says a category stands for its sub-categories.
    static void reportUnion(const QString &id, const QStringList &subCategoryIds);

    bool operator==(const CategoryPager &) const = default;

private:
    int m_page = 1;
    int m_pageCount = 1;
};

} // namespace orvanta
