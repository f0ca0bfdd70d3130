/*
 * Runs the home screen: a start-up that fetches site configuration and categories, then loads the
 * content of the selected section and works out which view to show. Content saved by the last run
 * may be shown first; while m_snapshot is set, fresh menu and featured title are held back and
 * swapped in together with the fresh rows. Each load takes a ticket from a LoadGuard and checks it
 * after waiting, so a superseded load ends without changing the screen. State changes go through
 * small setters that signal and lead to updateView(), which derives the view from the current
 * state.
 */
#include "home_page_state.h"

#include "catalogue/api.h"
#include "catalogue/display_text.h"
#include "catalogue/fields.h"
#include "catalogue/picture_address.h"
#include "catalogue/records.h"
#include "catalogue/recent_detail.h"
#include "catalogue/site_config.h"
#include "core/console.h"
#include "core/log.h"
#include "core/start_gate.h"
#include "navigation/navigator.h"
#include "pages/home_page/home_feed.h"
#include "store/persisted_keys.h"

#include <QCoroFuture>
#include <QDate>
#include <QDateTime>
#include <QPointer>

#include <cmath>
#include <exception>
#include <utility>

namespace orvanta {

namespace {

// One value shared by every HomePageState. A change takes effect the next time a start-up starts
// its timer; a timer already running keeps its old length.
int &startupTimeoutMs()
{
    static int ms = 20000;
    return ms;
}

} // namespace

void HomePageState::setStartupTimeoutMs(int ms)
{
    startupTimeoutMs() = ms;
}

HomePageState::HomePageState(QObject *parent) : QObject(parent)
{
    m_menu.setItems(MenuModel::homeOnly());
    m_timeoutTimer.setSingleShot(true);
    // Running out of time only changes the status. The requests keep their ticket, so replies that
    // come later are still used and clear the error in initDataTask.
    connect(&m_timeoutTimer, &QTimer::timeout, this, [this] {
        if (!m_isLoading)
            return;
        setStatus(false, true);
        console::line(QStringLiteral("Home Page: API Connection Timeout (20s)"));
    });
    // Which view shows depends on whether there is content yet.
    connect(&m_videos, &VideoListModel::countChanged, this, &HomePageState::updateView);
    connect(&m_homeRows, &HomeRowsModel::countChanged, this, &HomePageState::updateView);
    rebuildFilterRows();
    updateView();
}

HomePageState::~HomePageState()
{
    m_timeoutTimer.stop();
    // Stale before the home feed's thread stops: a feed under way ends there.
    m_startups.dropAll();
    m_contentLoads.dropAll();
    m_earlyFeeds.dropAll();
}

void HomePageState::componentComplete()
{
    // The snapshot is shown without waiting for the gate. It has to come before initData, which
    // keeps the screen as it is only when m_snapshot is already set.
    showSnapshot();
    StartGate::whenOpen(this, [this] {
        initData();
        loadContinueWatching();
    });
}

QString HomePageState::selectedTypeId() const
{
    const auto &items = m_menu.items();
    // Gives an empty id when the index points at nothing, as it does for a moment in replaceMenu,
    // where it is -1.
    if (m_selectedIndex < 0 || m_selectedIndex >= items.size())
        return {};
    return textOf(items[m_selectedIndex], fields::typeId);
}

QVariantMap HomePageState::featured() const
{
    if (!m_featured)
        return {};
    const json::object &f = *m_featured;
    // An absent id and a JSON null both count as no id, which the text in vodId alone may not
    // tell.
    const json::value *id = member(f, fields::vodId);
    const std::optional<QString> synopsis = optionalText(f, fields::vodContent);
    return {
        {QStringLiteral("vodId"), videoIdOf(f)},
        {QStringLiteral("hasId"), id && !id->is_null()},
        {QStringLiteral("name"), displayText(optionalText(f, fields::vodName).value_or(QStringLiteral("加载中...")))},
        {QStringLiteral("score"), displayText(optionalText(f, fields::vodScore).value_or(QStringLiteral("8.0")))},
        {QStringLiteral("facts"), displayText(f, fields::vodYear) + QStringLiteral(" | ") + displayText(f, fields::vodArea) +
                                      QStringLiteral(" | ") + displayText(f, fields::vodRemarks)},
        {QStringLiteral("synopsis"),
         synopsis ? displayText(plainSynopsis(*synopsis)) : QStringLiteral("正在获取内容详情...")},
        {QStringLiteral("pic"), m_featuredPic},
    };
}

QVariantMap HomePageState::siteInfo() const
{
    return {{QStringLiteral("name"), displayText(m_siteName)},
            {QStringLiteral("version"), m_siteVersion},
            {QStringLiteral("site"), displayText(m_siteUrl)}};
}

int HomePageState::columnsFor(qreal gridWidth)
{
    // Each column takes 220 plus a gap of 20, rounded up: a width of 1000 gives 1000 / 240 = 4.17,
    // so 5 columns. The lower bound of 1 covers a width of 0 before layout and keeps tileWidthFor
    // from dividing by zero.
    return std::max(1, int(std::ceil(gridWidth / (220.0 + 20.0))));
}

qreal HomePageState::tileWidthFor(qreal gridWidth)
{
    const int columns = columnsFor(gridWidth);
    // There is one gap fewer than there are columns. For a width of 1000 with 5 columns, (1000 -
    // 80) / 5 makes tiles 184 wide.
    return (gridWidth - 20.0 * (columns - 1)) / columns;
}

void HomePageState::setStatus(bool isLoading, bool hasError)
{
    if (isLoading == m_isLoading && hasError == m_hasError)
        return;
    m_isLoading = isLoading;
    m_hasError = hasError;
    emit loadingChanged();
    updateView();
}

void HomePageState::setMenu(QList<json::object> items)
{
    // Leaves m_selectedIndex alone. When entries may have moved, replaceMenu is the one that finds
    // the selected section again.
    m_menu.setItems(std::move(items));
    // The selected entry may now stand for another section.
    emit selectionChanged();
    rebuildFilterRows();
    updateView();
}

void HomePageState::setSelectedIndex(int index)
{
    // Cleared even when the index stays the same, which is why the early return below still calls
    // updateView().
    m_settingsAside = false;
    if (index == m_selectedIndex) {
        updateView();
        return;
    }
    m_selectedIndex = index;
    emit selectionChanged();
    rebuildFilterRows();
    updateView();
}

void HomePageState::setFeatured(const json::object &title)
{
    m_featured = title;
    // Worked out once per title, so that featured() only reads it back.
    m_featuredPic = pictureAddress(title);
    emit featuredChanged();
}

template <typename Change> void HomePageState::changePager(Change change)
{
    // Comparing a copy taken before the change means several edits in one callback give a single
    // signal, and edits that end where they began give none. changeFilters works the same way.
    const CategoryPager before = m_pager;
    change(m_pager);
    if (!(m_pager == before))
        emit pageChanged();
}

template <typename Change> void HomePageState::changeFilters(Change change)
{
    const FilterSelection before = m_filters;
    change(m_filters);
    if (!(m_filters == before)) {
        emit filtersChanged();
        rebuildFilterRows();
    }
}

void HomePageState::rebuildFilterRows()
{
    const auto &items = m_menu.items();
    // The home section has no filter bar; building its hidden chips would
    // sit between the first replies and the next request.
    if (items.isEmpty() || m_selectedIndex <= 0 || m_selectedIndex >= items.size()) {
        m_filterRows.setRows({});
        return;
    }
    m_filterRows.setRows(filterRowsFor(m_allCategories, selectedTypeId(), m_filterOptions, m_filters));
}

void HomePageState::updateView()
{
    View view = LayeredView;
    // Only the home section has the last run's content to stand in; a
    // category that cannot be loaded shows the error screen as always.
    const bool trouble = m_snapshot && (m_hasError || m_contentFailed) && m_selectedIndex == 0;
    // The branches are in order of priority. Settings and about come before the error, so both
    // stay reachable while the service cannot be reached.
    if (selectedTypeId() == QLatin1String("-4") || m_settingsAside)
        view = SettingsView;
    else if (selectedTypeId() == QLatin1String("-1"))
        view = AboutView;
    else if ((m_hasError || m_contentFailed) && !trouble)
        view = ErrorView;
    else if (m_isLoading && m_homeRows.count() == 0 && m_videos.count() == 0 && m_selectedIndex == 0)
        view = ConnectingView;
    // The section loader is for a category with no titles yet, the corner spinner for loading over
    // content that is already shown. The empty grid needs loading to be over, or every new section
    // would first look empty.
    const bool sectionLoader = m_isLoading && m_videos.count() == 0 && m_selectedIndex != 0;
    const bool cornerSpinner = m_isLoading && (m_videos.count() > 0 || m_homeRows.count() > 0);
    const bool emptyGrid = view == LayeredView && m_selectedIndex != 0 && !m_isLoading && m_videos.count() == 0;
    // Everything is computed before anything is stored, so callers may call this freely: one
    // signal covers all five values and none is sent when nothing changed.
    if (view == m_view && sectionLoader == m_showSectionLoader && cornerSpinner == m_showCornerSpinner &&
        emptyGrid == m_emptyGrid && trouble == m_connectionTrouble)
        return;
    m_view = view;
    m_connectionTrouble = trouble;
    m_showSectionLoader = sectionLoader;
    m_showCornerSpinner = cornerSpinner;
    m_emptyGrid = emptyGrid;
    emit viewChanged();
}

QCoro::Task<> HomePageState::initDataTask()
{
    const LoadGuard::Ticket ticket = m_startups.begin();
    // Whatever an earlier start-up or section had asked for is of no use now.
    m_contentLoads.dropAll();
    // Reset by hand, because a load whose ticket was dropped returns before the line that clears
    // this flag.
    m_contentRunning = false;
    m_contentFailed = false;
    m_timeoutTimer.stop();
    setStatus(true, false);
    m_settingsAside = false;
    m_heldMenu.reset();
    m_heldFeatured.reset();
    // The last run's content stays on screen, menu and selection with it,
    // until the fresh one replaces it.
    if (!m_snapshot) {
        // The menu is only "首页" until the categories are back: the selection
        // returns there, with a fresh home section behind the connecting view.
        m_videos.clear();
        m_homeRows.setRows({});
        // The index returns to 0 before the menu shrinks to one entry, so it never points past the
        // end. Pager and filters follow, as they belonged to the section just left.
        setSelectedIndex(0);
        setMenu(MenuModel::homeOnly());
        changePager([](CategoryPager &pager) { pager.toFirstPage(); });
        changeFilters([](FilterSelection &filters) { filters.resetForNewSection(); });
    }
    m_timeoutTimer.start(startupTimeoutMs());
    console::line(QStringLiteral("Home Page: Initializing data..."));

    // The requests run on the home feed's thread, which goes on to the home
    // section the moment both replies are in, whatever this thread is busy
    // with (the first frame): the section takes that feed below.
    if (!m_feed)
        m_feed = std::make_unique<HomeFeedThread>();
    HomeFeedThread::StartUp startUp = m_feed->startUp(m_earlyFeeds.begin(), &MenuModel::entriesFor, homeFeatured());
    {
        // Both tasks start before either is awaited, so each reply is applied when it arrives and
        // a slow configuration does not hold up the categories.
        auto config = loadConfig(ticket, startUp.config);
        auto categories = loadCategories(ticket, startUp.categories);
        co_await config;
        co_await categories;
    }
    // A newer start-up has taken over while this one waited; the state now belongs to that one.
    if (!ticket)
        co_return;
    // With a snapshot the visible menu is still the old one, so the held menu is counted, or 0 if
    // no categories came. Without one the visible menu counts, and it has just the home entry when
    // the categories were empty. Either way fewer than 2 means failure.
    const qsizetype entries = m_snapshot ? (m_heldMenu ? m_heldMenu->size() : 0) : m_menu.count();
    if (entries < 2) {
        failStartup(QStringLiteral("API Data Empty"));
        co_return;
    }
    m_timeoutTimer.stop();
    // Clears an error left by the timeout when the replies came after it. The loading flag is
    // passed through unchanged.
    setStatus(m_isLoading, false);
    // A section chosen from the last run's menu meanwhile: the fresh menu
    // comes now, and the fresh home section when it is chosen again.
    if (m_snapshot && m_selectedIndex != 0) {
        emit contentAboutToRefresh();
        // The held menu is certain to exist here: with a snapshot, the count above is 2 or more
        // only when it is set.
        replaceMenu(std::move(*m_heldMenu));
        dropSnapshot();
        emit contentRefreshed();
    }
    // The early feed holds home rows, so it is of use only while the home section is selected. Any
    // other section loads its own content, and that call drops the feed.
    QCoro::Task<> content = m_selectedIndex == 0 ? fetchContent(startUp.rows) : fetchContent();
    co_await content;
    if (!ticket)
        co_return;
    emit startupFinished();
    // A section chosen meanwhile has its own load running; it ends the
    // loading state itself.
    if (!m_hasError && !m_contentRunning)
        setStatus(false, false);
}

void HomePageState::failStartup(const QString &error)
{
    console::line(QStringLiteral("Home Page Init Error: ") + error);
    // After a timeout the error is already set, so only the log line is added.
    if (!m_hasError) {
        m_timeoutTimer.stop();
        setStatus(false, true);
    }
}

QCoro::Task<> HomePageState::loadConfig(LoadGuard::Ticket ticket, QFuture<json::object> reply)
{
    json::object body = co_await reply;
    if (!ticket)
        co_return;
    // Kept as received, because saveSnapshot stores the whole reply and showSnapshot passes it
    // through applyConfig again on the next run.
    m_configReply = body;
    applyConfig(std::move(body));
}

void HomePageState::applyConfig(json::object reply)
{
    const SiteConfig config = SiteConfig::fromReply(std::move(reply));
    // Stays unset when the reply has no usable data. The filter options are still updated below,
    // since they also depend on the current year.
    std::optional<QStringList> areas;
    if (config.data() == SiteConfig::Data::NotObject) {
        console::line(QStringLiteral("Load Config Error: \"data\" is not an object"));
    } else if (config.hasData()) {
        areas = config.areaNames();
        const QVariantMap before = siteInfo();
        // The present value is the fallback, so a reply lacking one of these fields leaves that
        // part of the site info as it was.
        m_siteName = config.appName().textOr(m_siteName);
        m_siteVersion = config.appVersion().textOr(m_siteVersion);
        m_siteUrl = config.appSiteUrl().textOr(m_siteUrl);
        if (siteInfo() != before)
            emit siteInfoChanged();
    }
    const FilterOptions before = m_filterOptions;
    m_filterOptions.afterConfigLoad(areas, QDate::currentDate().year());
    if (!(m_filterOptions == before))
        rebuildFilterRows();
}

QCoro::Task<> HomePageState::loadCategories(LoadGuard::Ticket ticket, QFuture<json::array> reply)
{
    json::array categories = co_await reply;
    // Empty categories leave the menu untouched, and initDataTask then finds fewer than 2 entries
    // and reports the failure.
    if (!ticket || categories.empty())
        co_return;
    m_allCategories = std::move(categories);
    if (m_snapshot)
        m_heldMenu = MenuModel::entriesFor(m_allCategories);
    else
        setMenu(MenuModel::entriesFor(m_allCategories));
}

void HomePageState::replaceMenu(QList<json::object> items)
{
    // The selection is followed by id, not by position: if "5" moves from index 2 to 3, the index
    // becomes 3. An id that is gone falls back to 0, the home section. It must be read before the
    // old menu is replaced.
    const QString selected = selectedTypeId();
    int index = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (textOf(items[i], fields::typeId) == selected) {
            index = int(i);
            break;
        }
    }
    m_menu.updateItems(std::move(items));
    // With -1 in place, setSelectedIndex cannot take its early return for an unchanged index, so
    // the selection signal and the filter rows follow the new menu even when the position is the
    // same.
    m_selectedIndex = -1;
    setSelectedIndex(index);
}

void HomePageState::restartForNewAddress()
{
    // Without the snapshot, initData takes its clearing path, so content of the previous address
    // does not stay on screen.
    dropSnapshot();
    // The new catalogue names itself, or goes by the defaults.
    const QVariantMap before = siteInfo();
    m_siteName = QStringLiteral("Orvanta");
    m_siteVersion = QStringLiteral("1.0.0");
    m_siteUrl.clear();
    if (siteInfo() != before)
        emit siteInfoChanged();
    initData();
}

void HomePageState::openSettings()
{
    // The settings entry is missing while the menu holds only the home entry, for instance after a
    // failed start-up. The flag then shows the settings view without moving the selection.
    for (int i = 0; i < m_menu.count(); ++i) {
        if (m_menu.typeIdAt(i) == QLatin1String("-4")) {
            activateMenuEntry(i);
            return;
        }
    }
    m_settingsAside = true;
    updateView();
}

void HomePageState::dropSnapshot()
{
    // The held menu and featured title only have meaning beside a snapshot, so the three are
    // dropped together. updateView follows because trouble depends on m_snapshot.
    m_snapshot.reset();
    m_heldMenu.reset();
    m_heldFeatured.reset();
    updateView();
}

bool HomePageState::showSnapshot()
{
    const QString path = HomeSnapshot::filePath();
    if (path.isEmpty())
        return false;
    std::optional<HomeSnapshot> snapshot =
        HomeSnapshot::read(path, Api::baseAddress(), QDateTime::currentMSecsSinceEpoch());
    if (!snapshot)
        return false;
    QList<json::object> menu = MenuModel::entriesFor(snapshot->categories);
    // Checked before anything is applied, so a snapshot turned down here leaves the screen exactly
    // as it was.
    if (menu.size() < 2 || snapshot->rows.isEmpty()) {
        console::line(QStringLiteral("Home Cache Ignored: it holds no sections"));
        return false;
    }
    applyConfig(snapshot->config);
    m_configReply = snapshot->config;
    m_allCategories = snapshot->categories;
    setMenu(std::move(menu));
    if (snapshot->featured)
        setFeatured(*snapshot->featured);
    m_homeRows.setRows(snapshot->rows);
    log::note(log::browse(), QStringLiteral("Home Page: %1 rows shown from the last run").arg(snapshot->rows.size()));
    // Moved last, since the lines above still read the local copy. The view is then updated again,
    // as a set m_snapshot changes how errors are shown.
    m_snapshot = std::move(snapshot);
    updateView();
    return true;
}

void HomePageState::saveSnapshot(const QList<HomeFeed::Row> &rows)
{
    const QString path = HomeSnapshot::filePath();
    // Nothing is written after an error, without a real menu or without rows, so an earlier good
    // snapshot is not replaced by an incomplete one.
    if (path.isEmpty() || m_hasError || m_menu.count() < 2 || rows.isEmpty())
        return;
    HomeSnapshot snapshot;
    snapshot.apiBase = Api::baseAddress();
    snapshot.savedAtMs = QDateTime::currentMSecsSinceEpoch();
    snapshot.config = m_configReply;
    snapshot.categories = m_allCategories;
    snapshot.featured = m_featured;
    snapshot.rows = rows;
    snapshot.saveInBackground(path);
}

HomeFeed::FeaturedSink HomePageState::homeFeatured()
{
    return [this](const json::object &title, HomeFeed::Pick pick) {
        // Held with the rows while the last run's content is shown.
        if (m_snapshot) {
            if (pick == HomeFeed::Pick::Featured || !m_heldFeatured)
                m_heldFeatured = title;
            return;
        }
        // A title picked as Featured replaces what is there; any other pick only fills an empty
        // place. The result is the same in either order of arrival, and the held title above
        // follows the same rule.
        if (pick == HomeFeed::Pick::Featured || !m_featured)
            setFeatured(title);
    };
}

QCoro::Task<> HomePageState::fetchContent(std::optional<QFuture<HomeFeedThread::Rows>> early)
{
    // Reading the flag also clears it, so a page turn marks just the one load it started. A filter
    // change afterwards does not count as a turned page.
    const bool turningPage = std::exchange(m_turningPage, false);
    // Any other content makes the start-up's home feed of no use.
    if (!early)
        m_earlyFeeds.dropAll();
    const auto &items = m_menu.items();
    if (m_selectedIndex < 0 || m_selectedIndex >= items.size())
        co_return;
    // Search, about and settings have no titles to load. They return before a ticket is taken, so
    // the loading state is not touched.
    const QString sectionId = selectedTypeId();
    if (sectionId == QLatin1String("-1") || sectionId == QLatin1String("-2") || sectionId == QLatin1String("-4"))
        co_return;

    // Only the newest load may change what is shown: an older one that comes
    // back late is dropped.
    const LoadGuard::Ticket ticket = m_contentLoads.begin();
    m_contentRunning = true;
    m_contentFailed = false;
    // Only loading is switched on. An error from the start-up is passed through and stays until a
    // start-up clears it.
    setStatus(true, m_hasError);
    updateView();
    // A later page keeps the current titles on screen while it loads.
    if (m_pager.page() == 1) {
        m_videos.clear();
        // The last run's home section stays (or comes back) until the fresh
        // one is in: never an empty home while it is all there is.
        if (m_snapshot && m_selectedIndex == 0) {
            if (m_homeRows.count() == 0)
                m_homeRows.setRows(m_snapshot->rows);
        } else {
            m_homeRows.setRows({});
        }
    }

    try {
        if (m_selectedIndex != 0) {
            const std::optional<QString> categoryId = categoryIdFor(m_filters.subType, sectionId);
            // Built before the first wait, so the whole load works from one set of filters and one
            // page number.
            const VideoListQuery query = m_pager.query(categoryId, m_filters);
            // Page 1 asks the category itself again: whether it stands for
            // its sub-categories is decided there.
            if (query.page == 1)
                m_union.reset();
            std::optional<CategoryPager::Page> page;
            // Later pages of a category whose first page came from a union must come from the same
            // union. The id check keeps a union made for another category from answering.
            if (m_union && categoryId && m_union->categoryId() == *categoryId) {
                QCoro::Task<std::optional<CategoryPager::Page>> reading =
                    CategoryUnion::page(m_union, query.page, [ticket] { return bool(ticket); });
                page = co_await reading;
            } else {
                QCoro::Task<std::optional<CategoryPager::Page>> reading = CategoryPager::fetch(query);
                page = co_await reading;
                // Checked before m_union is assigned, so a late reply cannot put its union in
                // place of the one a newer load uses.
                if (!ticket)
                    co_return;
                std::shared_ptr<CategoryUnion> united;
                // Only an empty first page with a known category leads to a union. If none stands
                // for the category, or its first page gives no result, the empty page is used as
                // it is.
                if (query.page == 1 && page && page->videos.empty() && categoryId)
                    united = CategoryUnion::standingFor(m_allCategories, *categoryId, query);
                if (united) {
                    m_union = united;
                    QCoro::Task<std::optional<CategoryPager::Page>> reading =
                        CategoryUnion::page(united, 1, [ticket] { return bool(ticket); });
                    std::optional<CategoryPager::Page> first = co_await reading;
                    if (first)
                        page = std::move(first);
                }
            }
            if (!ticket)
                co_return;
            // Without a page, the pager, featured title and list keep what they had.
            if (page) {
                changePager([&](CategoryPager &pager) { pager.setPageCount(page->pageCount); });
                // The first title is read before the next statement moves the list away; in the
                // other order there would be nothing left to feature.
                if (!page->videos.empty() && page->videos.front().is_object())
                    setFeatured(page->videos.front().get_object());
                m_videos.setVideos(std::move(page->videos));
                if (turningPage)
                    emit pageTurned();
            }
        } else {
            std::optional<QList<HomeFeed::Row>> rows;
            if (early) {
                QFuture<HomeFeedThread::Rows> feed = *early;
                rows = co_await feed;
            } else {
                if (!m_feed)
                    m_feed = std::make_unique<HomeFeedThread>();
                QCoro::Task<std::optional<QList<HomeFeed::Row>>> feeding =
                    m_feed->load(ticket, m_menu.items(), m_allCategories, homeFeatured());
                rows = co_await feeding;
            }
            if (!ticket)
                co_return;
            // The block above the rows is never missing under them.
            m_feed->takeSentFeatured();
            if (rows && m_snapshot) {
                // All of the fresh start-up at once, in place of the last run's.
                emit contentAboutToRefresh();
                // Menu, featured title and rows change between the two signals, so a listener can
                // treat them as one step. saveSnapshot comes after them because it reads
                // m_featured and the menu count, which must be the fresh ones by then.
                if (m_heldMenu)
                    replaceMenu(std::move(*m_heldMenu));
                if (m_heldFeatured)
                    setFeatured(*m_heldFeatured);
                m_homeRows.updateRows(*rows);
                dropSnapshot();
                emit contentRefreshed();
                saveSnapshot(*rows);
                log::note(log::browse(), QStringLiteral("Home Page: %1 rows shown").arg(rows->size()));
            } else if (rows) {
                m_homeRows.setRows(*rows);
                saveSnapshot(*rows);
                // Benchmarks time the home section up to here.
                log::note(log::browse(), QStringLiteral("Home Page: %1 rows shown").arg(rows->size()));
            }
        }
    } catch (const ApiRequestFailed &error) {
        if (ticket) {
            console::line(QStringLiteral("Home Page Fetch Content Error: ") + QString::fromUtf8(error.what()));
            m_contentFailed = true;
        }
    } catch (const std::exception &error) {
        if (ticket)
            console::line(QStringLiteral("Home Page Fetch Content Error: ") +
                          QString::fromUtf8(error.what()));
    }
    // A stale load leaves m_contentRunning and the loading state alone, since both now belong to
    // the newer load.
    if (!ticket)
        co_return;
    m_contentRunning = false;
    setStatus(false, m_hasError);
    updateView();
}

QCoro::Task<> HomePageState::loadContinueWatching()
{
    const LoadGuard::Ticket ticket = m_continueLoads.begin();
    QPointer<HomePageState> self(this);
    // An unreadable history reports itself and gives no records: no row.
    QList<store::WatchEntry> entries = co_await store::loadWatchHistory();
    // self is tested first: the object may be gone after the wait, and the destructor does not
    // drop the tickets of m_continueLoads.
    if (!self || !ticket)
        co_return;
    // Keeps the first kContinueWatchingCards records in the order the history gave them.
    if (entries.size() > kContinueWatchingCards)
        entries.resize(kContinueWatchingCards);
    emit continueWatchingAboutToRefresh();
    m_continueWatching.updateEntries(std::move(entries));
    emit continueWatchingRefreshed();
}

void HomePageState::setResuming(bool resuming)
{
    if (resuming == m_resuming)
        return;
    m_resuming = resuming;
    emit resumingChanged();
}

QCoro::Task<> HomePageState::resumeWatchingTask(int row)
{
    const QList<store::WatchEntry> &entries = m_continueWatching.entries();
    // An entry without a video id cannot be looked up, so its card does nothing, just like a row
    // out of range.
    if (row < 0 || row >= entries.size() || entries[row].videoId.isEmpty())
        co_return;
    // A copy, because loadContinueWatching may replace the list while the request below is
    // waiting.
    const store::WatchEntry entry = entries[row];
    const LoadGuard::Ticket ticket = m_resumes.begin();
    QPointer<HomePageState> self(this);
    setResuming(true);
    Record record;
    // A failed request leaves record empty, which the code below treats like a title that is gone:
    // the details screen opens.
    try {
        record = co_await Api::getDetail(entry.videoId);
    } catch (const std::exception &e) {
        if (self && ticket)
            console::line(QStringLiteral("Fetch Detail Error: ") + QString::fromUtf8(e.what()));
    }
    // When a newer resume has begun, the resuming flag is left on for that one to clear.
    if (!self || !ticket)
        co_return;
    setResuming(false);
    // Another screen opened meanwhile: the card's answer comes too late.
    Navigator *navigator = Navigator::instance();
    if (navigator->depth() > 1)
        co_return;
    bool playable = false;
    if (!record.empty()) {
        const QList<PackedSource> sources = parsePackedSources(record);
        // The source index is checked before it is used on the list, and the episode index against
        // that source's episodes. With 2 sources, a stored index of 2 is not playable.
        playable = entry.sourceIndex >= 0 && entry.sourceIndex < sources.size() && entry.episodeIndex >= 0 &&
                   entry.episodeIndex < parseEpisodes(sources[entry.sourceIndex].urls).size();
    }
    if (!playable) {
        // Gone from the catalogue, or the reply did not come: the details
        // say which, and offer what is there now.
        navigator->openDetail(entry.videoId);
        co_return;
    }
    // The player asks for the same title at once.
    RecentDetail::remember(entry.videoId, record);
    navigator->openPlayer(entry.videoId, entry.sourceIndex, entry.episodeIndex);
}

void HomePageState::retry()
{
    // When only the section's content failed, the menu is fine and just that section is loaded
    // again. Otherwise the whole start-up runs again.
    if (m_hasError || !m_contentFailed)
        initData();
    else
        fetchContent();
}

QCoro::Task<> HomePageState::activateMenuEntryTask(int index)
{
    const auto &items = m_menu.items();
    if (index < 0 || index >= items.size())
        co_return;
    const QString typeId = textOf(items[index], fields::typeId);
    // Search and history open screens of their own and leave the selection where it was. Settings
    // and about go on below and become the selected entry.
    if (typeId == QLatin1String("-2")) {
        Navigator::instance()->openSearch();
        co_return;
    }
    if (typeId == QLatin1String("-3")) {
        Navigator::instance()->openHistory();
        co_return;
    }
    if (index == m_selectedIndex) {
        // Back from the settings page opened from the error screen.
        if (std::exchange(m_settingsAside, false))
            updateView();
        co_return;
    }
    // Page and filters are reset before the index moves, because setSelectedIndex builds the new
    // section's filter rows from m_filters.
    changePager([](CategoryPager &pager) { pager.toFirstPage(); });
    changeFilters([](FilterSelection &filters) { filters.resetForNewSection(); });
    setSelectedIndex(index);
    co_await fetchContent();
}

bool HomePageState::openTitle(const QVariant &vodId)
{
    return Navigator::instance()->openDetail(vodId);
}

void HomePageState::chooseFilter(const QString &key, const QString &value)
{
    bool known = false;
    changeFilters([&](FilterSelection &filters) { known = filters.set(key, value); });
    if (!known)
        return;
    // The old page number belonged to the old results, so a new choice starts again at page 1.
    changePager([](CategoryPager &pager) { pager.toFirstPage(); });
    fetchContent();
}

void HomePageState::nextPage()
{
    bool moved = false;
    changePager([&](CategoryPager &pager) { moved = pager.next(); });
    // When the pager cannot move, as at the last page, nothing is loaded. Otherwise the flag must
    // be set before fetchContent, which reads and clears it at its start.
    if (moved) {
        m_turningPage = true;
        fetchContent();
    }
}

void HomePageState::previousPage()
{
    bool moved = false;
    changePager([&](CategoryPager &pager) { moved = pager.previous(); });
    // Going from page 3 to 2 keeps the current titles until the new ones are in. Going from 2 to 1
    // clears them at once, since fetchContent treats page 1 as a fresh list.
    if (moved) {
        m_turningPage = true;
        fetchContent();
    }
}

} // namespace orvanta
