/*
 * Runs catalogue replies through the browse screen's models with no window, checking what each
 * model holds against the JSON it came from. The video list becomes a page, whose titles feed
 * first a card model and then the home rows. The categories become sidebar entries, and each
 * entry's type_id in turn picks the filter rows built with the configured areas. A model's data is
 * also read in full where no value is checked, so that a fault in any role can surface.
 */
#include "browse_screen.h"

#include "support.h"

#include "catalogue/display_text.h"
#include "catalogue/records.h"
#include "catalogue/site_config.h"
#include "pages/home_page/category_pager.h"
#include "pages/home_page/filter_options.h"
#include "pages/home_page/home_page_models.h"
#include "widgets/video_list_model.h"

#include <algorithm>

namespace orvanta::fuzz {

namespace {

// Enough sections to reach every shape of filter bar without making one
// input cost seconds.
constexpr qsizetype kMaxSections = 16;

// The values are dropped on purpose: the reads only drive data() over each declared role of each
// row.
template <typename Model>
void readEveryRole(const Model &model)
{
    const QList<int> roles = model.roleNames().keys();
    for (int row = 0; row < model.rowCount(); ++row)
        for (int role : roles)
            model.data(model.index(row), role);
}

// Expects one card per array element, in order, so row N can be compared with videos[N] even when
// that element is not an object.
void showCards(const json::array &videos)
{
    VideoListModel model;
    model.setVideos(videos);
    FUZZ_CHECK(model.rowCount() == int(videos.size()));
    FUZZ_CHECK(model.count() == model.rowCount());
    readEveryRole(model);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        const json::value &value = videos[size_t(row)];
        // An element that is not an object is compared as if it were an empty one. Static, because
        // video may refer to it.
        static const json::object empty;
        const json::object &video = value.is_object() ? value.get_object() : empty;
        FUZZ_CHECK(model.data(index, VideoListModel::VodIdRole).toString() == videoIdOf(video));
        // Texts are shown with their character references decoded.
        FUZZ_CHECK(model.data(index, VideoListModel::NameRole).toString() == displayText(video, "vod_name"));
        // A null vod_id counts as no id, the same as a missing one.
        const json::value *id = member(video, "vod_id");
        FUZZ_CHECK(model.data(index, VideoListModel::HasIdRole).toBool() == (id && !id->is_null()));
        const QString actors = model.data(index, VideoListModel::ActorsRole).toString();
        FUZZ_CHECK(actors == displayText(actorLine(textOf(video, "vod_actor"))), actors);
    }
}

void showPage(const json::object &reply)
{
    constexpr int kAsked = 25;
    // An empty list array still gives a page, with no cards; only a missing or non-array list
    // gives none. A list of 30 titles must come back as 25.
    const std::optional<CategoryPager::Page> page = CategoryPager::readReply(reply, kAsked);
    const json::value *list = member(reply, "list");
    FUZZ_CHECK(page.has_value() == (list && list->is_array()));
    if (!page)
        return;
    // At most the titles asked for, the first ones as sent.
    if (list->get_array().size() <= size_t(kAsked))
        FUZZ_CHECK(sameJson(page->videos, *list));
    else
        FUZZ_CHECK(page->videos.size() == size_t(kAsked));

    CategoryPager pager;
    pager.setPageCount(page->pageCount);
    // Taken before next(), which may move the pager and so change the answer.
    const bool canGoOn = pager.hasNext();
    FUZZ_CHECK(pager.next() == canGoOn);
    FUZZ_CHECK(pager.page() >= 1);
    pager.text();
    showCards(page->videos);

    HomeRowsModel rows;
    rows.setRows({{QStringLiteral("正在热播"), page->videos}, {QStringLiteral("最新电影"), page->videos}});
    FUZZ_CHECK(rows.rowCount() == 2);
    readEveryRole(rows);
    const auto *cards = qobject_cast<VideoListModel *>(
        rows.data(rows.index(1), HomeRowsModel::VideosRole).value<QObject *>());
    FUZZ_CHECK(cards && cards->rowCount() == int(page->videos.size()));
    rows.setRows({});
    FUZZ_CHECK(rows.rowCount() == 0);
}

// A missing or empty type_pid counts as top level, as does "0"; a category that is not an object
// never does.
bool isTopLevel(const json::value &category)
{
    if (!category.is_object())
        return false;
    const QString pid = textOf(category.get_object(), "type_pid");
    return pid.isEmpty() || pid == QLatin1String("0");
}

void showSidebarAndFilters(const json::array &categories, const json::object &configReply)
{
    // With three top-level categories among the input, eight entries are expected: one fixed in
    // front, the three, then four fixed behind.
    const QList<json::object> entries = MenuModel::entriesFor(categories);
    qsizetype topLevel = 0;
    for (const json::value &category : categories)
        topLevel += isTopLevel(category) ? 1 : 0;
    // "首页" first and the four fixed entries last, whatever the service sent.
    FUZZ_CHECK(entries.size() == topLevel + 5);
    FUZZ_CHECK(textOf(entries.front(), "type_name") == QStringLiteral("首页"));
    FUZZ_CHECK(textOf(entries[entries.size() - 4], "type_name") == QStringLiteral("搜索"));
    FUZZ_CHECK(textOf(entries[entries.size() - 3], "type_name") == QStringLiteral("历史"));
    FUZZ_CHECK(textOf(entries[entries.size() - 2], "type_name") == QStringLiteral("设置"));
    FUZZ_CHECK(textOf(entries.back(), "type_name") == QStringLiteral("关于"));
    for (const json::object &entry : entries)
        FUZZ_CHECK(!textOf(entry, "icon").isEmpty());

    MenuModel menu;
    menu.setItems(entries);
    readEveryRole(menu);

    const SiteConfig config = SiteConfig::fromReply(configReply);
    FilterOptions options;
    options.afterConfigLoad(config.areaNames(), 2025);
    FUZZ_CHECK(!options.areas.isEmpty());
    FilterSelection selection;
    // Only the first 16 entries get filter rows, so with 12 or more top-level categories some of
    // the fixed last ones are left out. The selection is shared by all rounds, with its type set
    // anew in each.
    for (qsizetype i = 0; i < entries.size() && i < kMaxSections; ++i) {
        const QString sectionId = textOf(entries[i], "type_id");
        selection.set(QStringLiteral("type"), sectionId);
        const QList<FilterRow> rows = filterRowsFor(categories, sectionId, options, selection);
        FUZZ_CHECK(!rows.isEmpty() && rows.back().key == QLatin1String("order"));
        for (const FilterRow &row : rows) {
            FUZZ_CHECK(!row.choices.isEmpty());
            FUZZ_CHECK(row.choices.front() == (FilterChoice{QStringLiteral("全部"), QString()}));
            // Starts at 1 because the first choice, with its empty value, was checked just above.
            for (qsizetype c = 1; c < row.choices.size(); ++c)
                FUZZ_CHECK(!row.choices[c].label.isEmpty(), row.key);
        }
        FilterRowsModel model;
        model.setRows(rows);
        model.setRows(rows); // the same shape again only moves the marks
        FUZZ_CHECK(model.rowCount() == int(rows.size()));
        readEveryRole(model);
    }
}

} // namespace

// Empty arguments are fine: without a list the page part ends early, and without categories the
// sidebar must still hold its five fixed entries.
void showOnBrowseScreen(const json::object &videoList, const json::array &categories, const json::object &configReply)
{
    showPage(videoList);
    showSidebarAndFilters(categories, configReply);
}

} // namespace orvanta::fuzz
