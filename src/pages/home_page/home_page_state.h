#pragma once

#include "core/json.h"
#include "core/load_guard.h"
#include "home_page_models.h"
#include "pages/home_page/category_pager.h"
#include "pages/home_page/filter_options.h"
#include "pages/home_page/home_feed.h"
#include "pages/home_page/home_snapshot.h"
#include "widgets/history_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace orvanta {

// The browse screen's state: it runs the start-up and its time-out, owns the
// menu and the selected section, and combines the filter options, the
// category pager and the home feed into what the screen shows.
//
// The first load starts when QML has built the object (componentComplete)
// and start-up has shown the window;
// an object made in C++ starts nothing until initData() is called.
// Each group of properties has its own notification, so that a page change
// redraws the page buttons and not the sidebar.
class HomePageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(MenuModel *menu READ menu CONSTANT)
    Q_PROPERTY(VideoListModel *videos READ videos CONSTANT)
    Q_PROPERTY(HomeRowsModel *homeRows READ homeRows CONSTANT)
    Q_PROPERTY(FilterRowsModel *filterRows READ filterRows CONSTANT)
    // The newest titles of the watch history, for the row 继续观看.
    Q_PROPERTY(HistoryListModel *continueWatching READ continueWatching CONSTANT)
    // A card of that row is finding out where to resume.
    Q_PROPERTY(bool resuming READ resuming NOTIFY resumingChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedTypeId READ selectedTypeId NOTIFY selectionChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY loadingChanged)
    Q_PROPERTY(bool hasFeatured READ hasFeatured NOTIFY featuredChanged)
    Q_PROPERTY(QVariantMap featured READ featured NOTIFY featuredChanged)
    Q_PROPERTY(QVariantMap siteInfo READ siteInfo NOTIFY siteInfoChanged)
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pageChanged)
    Q_PROPERTY(QString pageText READ pageText NOTIFY pageChanged)
    Q_PROPERTY(bool hasPreviousPage READ hasPreviousPage NOTIFY pageChanged)
    Q_PROPERTY(bool hasNextPage READ hasNextPage NOTIFY pageChanged)
    Q_PROPERTY(QString selectedYear READ selectedYear NOTIFY filtersChanged)
    Q_PROPERTY(QString selectedArea READ selectedArea NOTIFY filtersChanged)
    Q_PROPERTY(QString selectedOrder READ selectedOrder NOTIFY filtersChanged)
    Q_PROPERTY(QString selectedSubType READ selectedSubTypeText NOTIFY filtersChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(bool showSectionLoader READ showSectionLoader NOTIFY viewChanged)
    Q_PROPERTY(bool showCornerSpinner READ showCornerSpinner NOTIFY viewChanged)
    // The home section shown is the last run's and the catalogue could not
    // be reached: a slim notice with a retry stands in for the error screen.
    Q_PROPERTY(bool connectionTrouble READ connectionTrouble NOTIFY viewChanged)
    // Words for a category grid that has finished loading with no titles,
    // whatever the reason; empty otherwise.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY viewChanged)

public:
    enum View { AboutView, SettingsView, ErrorView, ConnectingView, LayeredView };
    Q_ENUM(View)

    explicit HomePageState(QObject *parent = nullptr);
    ~HomePageState() override;

    // Tests shorten the start-up time-out.
    static void setStartupTimeoutMs(int ms);

    MenuModel *menu() { return &m_menu; }
    VideoListModel *videos() { return &m_videos; }
    HomeRowsModel *homeRows() { return &m_homeRows; }
    FilterRowsModel *filterRows() { return &m_filterRows; }
    HistoryListModel *continueWatching() { return &m_continueWatching; }
    bool resuming() const { return m_resuming; }
    int selectedIndex() const { return m_selectedIndex; }
    QString selectedTypeId() const;
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    bool hasFeatured() const { return m_featured.has_value(); }
    QVariantMap featured() const;
    QVariantMap siteInfo() const;
    int page() const { return m_pager.page(); }
    int pageCount() const { return m_pager.pageCount(); }
    QString pageText() const { return m_pager.text(); }
    bool hasPreviousPage() const { return m_pager.hasPrevious(); }
    bool hasNextPage() const { return m_pager.hasNext(); }
    QString selectedYear() const { return m_filters.year; }
    QString selectedArea() const { return m_filters.area; }
    QString selectedOrder() const { return m_filters.order; }
    std::optional<QString> selectedSubType() const { return m_filters.subType; }
    QString selectedSubTypeText() const { return m_filters.subType.value_or(QString()); }
    View view() const { return m_view; }
    bool showSectionLoader() const { return m_showSectionLoader; }
    bool showCornerSpinner() const { return m_showCornerSpinner; }
    QString emptyText() const { return m_emptyGrid ? QStringLiteral("暂无内容") : QString(); }
    bool connectionTrouble() const { return m_connectionTrouble; }

    // Shows the home section the last complete load kept (HomeSnapshot), in
    // place of the connecting view; false when there is none to show. The
    // start-up then runs as usual: the cached content stays until the fresh
    // one has all come back and replaces it in place (contentAboutToRefresh,
    // contentRefreshed), and a start-up that fails keeps it with the notice.
    // QML calls it before the first frame; an object made in C++ shows
    // nothing until called.
    bool showSnapshot();

    // The start-up sequence; also the retry of the error screen. Only the
    // newest start-up changes the state.
    Q_INVOKABLE void initData() { initDataTask(); }
    // The error screen's button: start-up again when start-up failed, else
    // the content that failed (same section, filters and page).
    Q_INVOKABLE void retry();
    // The catalogue address changed: nothing of the old catalogue stays, and
    // the start-up runs against the new one.
    Q_INVOKABLE void restartForNewAddress();
    // The settings page, also while the menu has no entry for it (a
    // catalogue that cannot be reached sends no categories).
    Q_INVOKABLE void openSettings();
    QCoro::Task<> initDataTask();
    // Sidebar activation by index: a section, or the search or history
    // screen.
    Q_INVOKABLE void activateMenuEntry(int index) { activateMenuEntryTask(index); }
    QCoro::Task<> activateMenuEntryTask(int index);
    // A filter choice: key is "type", "year", "area" or "order".
    Q_INVOKABLE void chooseFilter(const QString &key, const QString &value);
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void previousPage();
    // A card or the featured block: the title's details.
    Q_INVOKABLE bool openTitle(const QVariant &vodId);
    // The selected section's content with the current filters and page; a
    // newer call makes an older one's replies go unused.
    // early: the home feed the start-up began, for the home section.
    QCoro::Task<> fetchContent(std::optional<QFuture<HomeFeedThread::Rows>> early = std::nullopt);

    // The row 继续观看 reads the watch history again: at start and whenever
    // the browse screen is on top again.
    static constexpr int kContinueWatchingCards = 12;
    Q_INVOKABLE void refreshContinueWatching() { loadContinueWatching(); }
    QCoro::Task<> loadContinueWatching();
    // A card of that row: the player at the record's source and episode
    // once the title is fetched and still has them, else the title's
    // details. A newer activation makes an older one's reply go unused.
    Q_INVOKABLE void resumeWatching(int row) { resumeWatchingTask(row); }
    QCoro::Task<> resumeWatchingTask(int row);

    // The category grid: columns = width / 240 rounded up, at least one.
    static int columnsFor(qreal gridWidth);
    static qreal tileWidthFor(qreal gridWidth);
    Q_INVOKABLE int gridColumns(qreal gridWidth) const { return columnsFor(gridWidth); }
    Q_INVOKABLE qreal gridTileWidth(qreal gridWidth) const { return tileWidthFor(gridWidth); }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void selectionChanged();
    void loadingChanged();
    void featuredChanged();
    void siteInfoChanged();
    void pageChanged();
    void filtersChanged();
    void viewChanged();
    // The page asked for by 上一页 or 下一页 is on screen: the grid goes
    // back to its top.
    void pageTurned();
    // The start-up finished with content; the update check may run now.
    void startupFinished();
    void resumingChanged();
    // The last run's content is about to give way to the fresh one, and has:
    // a focused tile may have to find its title or entry again.
    void contentAboutToRefresh();
    void contentRefreshed();
    // The row 继续观看 is about to show the watch history read again, and
    // has shown it: a focused card's title may have moved.
    void continueWatchingAboutToRefresh();
    void continueWatchingRefreshed();

private:
    QCoro::Task<> loadConfig(LoadGuard::Ticket ticket, QFuture<json::object> reply);
    void applyConfig(json::object reply);
    // The menu from fresh categories, keeping the selection on the same entry.
    void replaceMenu(QList<json::object> items);
    void dropSnapshot();
    void saveSnapshot(const QList<HomeFeed::Row> &rows);
    QCoro::Task<> loadCategories(LoadGuard::Ticket ticket, QFuture<json::array> reply);
    // Sets the featured title from the home feed.
    HomeFeed::FeaturedSink homeFeatured();
    void failStartup(const QString &error);
    void setStatus(bool isLoading, bool hasError);
    void setMenu(QList<json::object> items);
    void setSelectedIndex(int index);
    void setFeatured(const json::object &title);
    // Pager and filter changes go through these, which notify what changed.
    template <typename Change> void changePager(Change change);
    template <typename Change> void changeFilters(Change change);
    void rebuildFilterRows();
    void updateView();

    MenuModel m_menu;
    VideoListModel m_videos;
    HomeRowsModel m_homeRows;
    FilterRowsModel m_filterRows;
    HistoryListModel m_continueWatching;
    LoadGuard m_continueLoads;
    LoadGuard m_resumes;
    bool m_resuming = false;
    void setResuming(bool resuming);

    int m_selectedIndex = 0;
    json::array m_allCategories;
    std::optional<json::object> m_featured;
    QString m_featuredPic;
    bool m_isLoading = true;
    bool m_hasError = false;
    QTimer m_timeoutTimer;
    QString m_siteName = QStringLiteral("Orvanta");
    // The settings page shows without its menu entry being selected.
    bool m_settingsAside = false;
    QString m_siteVersion = QStringLiteral("1.0.0");
    QString m_siteUrl;
    CategoryPager m_pager;
    FilterSelection m_filters;
    FilterOptions m_filterOptions;

    LoadGuard m_startups;
    LoadGuard m_contentLoads;
    // The home feed the start-up begins before the screen has the menu.
    LoadGuard m_earlyFeeds;
    // The newest content load has not finished yet.
    bool m_contentRunning = false;
    // The content load about to start was asked for by a page button.
    bool m_turningPage = false;

    View m_view = ConnectingView;
    bool m_showSectionLoader = false;
    bool m_showCornerSpinner = false;
    bool m_emptyGrid = false;

    // The newest content load failed: the error screen stands in for the
    // content, and its retry asks for the same content again.
    bool m_contentFailed = false;

    // A category whose own id brought no titles on page 1 shows the union
    // of its sub-categories until the next page 1.
    std::shared_ptr<CategoryUnion> m_union;

    // The last run's home section, while it is on screen and no start-up
    // has come through since; what the start-up brings meanwhile is held
    // back, to replace it all at once.
    std::optional<HomeSnapshot> m_snapshot;
    std::optional<QList<json::object>> m_heldMenu;
    std::optional<json::object> m_heldFeatured;
    bool m_connectionTrouble = false;
    // The newest configuration reply, kept for the next snapshot.
    json::object m_configReply;

    // Where the home section's requests run, made on its first load.
    std::unique_ptr<HomeFeedThread> m_feed;
};

} // namespace orvanta
