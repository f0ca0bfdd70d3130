#pragma once

#include "common/json.h"
#include "home_page_models.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orvanta {

// Everything the browse screen shows: the sidebar entries, the selected
// section and filters, the current titles, and the loading and error flags.
class HomePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QString selectedTypeId READ selectedTypeId NOTIFY changed)
    Q_PROPERTY(MenuModel *menu READ menu CONSTANT)
    Q_PROPERTY(VideoListModel *videos READ videos CONSTANT)
    Q_PROPERTY(HomeRowsModel *homeRows READ homeRows CONSTANT)
    Q_PROPERTY(FilterRowsModel *filterRows READ filterRows CONSTANT)
    Q_PROPERTY(bool hasFeatured READ hasFeatured NOTIFY changed)
    Q_PROPERTY(QVariantMap featured READ featured NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QVariantMap siteInfo READ siteInfo NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(QString pageText READ pageText NOTIFY changed)
    Q_PROPERTY(bool hasPreviousPage READ hasPreviousPage NOTIFY changed)
    Q_PROPERTY(bool hasNextPage READ hasNextPage NOTIFY changed)
    Q_PROPERTY(QString selectedYear READ selectedYear NOTIFY changed)
    Q_PROPERTY(QString selectedArea READ selectedArea NOTIFY changed)
    Q_PROPERTY(QString selectedOrder READ selectedOrder NOTIFY changed)
    Q_PROPERTY(QString selectedSubType READ selectedSubTypeText NOTIFY changed)
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(bool showSectionLoader READ showSectionLoader NOTIFY changed)
    Q_PROPERTY(bool showCornerSpinner READ showCornerSpinner NOTIFY changed)
    Q_PROPERTY(bool autoStart READ autoStart WRITE setAutoStart NOTIFY autoStartChanged)

public:
    enum View { AboutView, ErrorView, ConnectingView, LayeredView };
    Q_ENUM(View)

    explicit HomePageState(QObject *parent = nullptr);
    ~HomePageState() override;

    // Tests shorten the start-up time-out.
    static void setStartupTimeoutMs(int ms);

    int selectedIndex() const { return m_selectedIndex; }
    QString selectedTypeId() const;
    MenuModel *menu() { return &m_menu; }
    VideoListModel *videos() { return &m_videos; }
    HomeRowsModel *homeRows() { return &m_homeRows; }
    FilterRowsModel *filterRows() { return &m_filterRows; }
    bool hasFeatured() const { return m_featured.has_value(); }
    QVariantMap featured() const;
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    QVariantMap siteInfo() const;
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    QString pageText() const;
    bool hasPreviousPage() const { return m_page > 1; }
    bool hasNextPage() const { return m_page < m_pageCount; }
    QString selectedYear() const { return m_selectedYear; }
    QString selectedArea() const { return m_selectedArea; }
    QString selectedOrder() const { return m_selectedOrder; }
    std::optional<QString> selectedSubType() const { return m_selectedSubType; }
    QString selectedSubTypeText() const { return m_selectedSubType.value_or(QString()); }
    View view() const;
    bool showSectionLoader() const;
    bool showCornerSpinner() const;
    bool autoStart() const { return m_autoStart; }
    void setAutoStart(bool autoStart);

    const json::array &allCategories() const { return m_allCategories; }
    const std::optional<json::object> &featuredRecord() const { return m_featured; }
    QStringList yearOptionNames() const;
    QStringList areaOptions() const;

    // The start-up sequence (also the retry of the error screen).
    Q_INVOKABLE void initData();
    // Sidebar activation by index.
    Q_INVOKABLE void activateMenuEntry(int index);
    // A filter choice: key is "type", "year", "area" or "order".
    Q_INVOKABLE void chooseFilter(const QString &key, const QString &value);
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void previousPage();

    // The category grid: columns = width / 240 rounded up, at least one.
    static int columnsFor(qreal gridWidth);
    static qreal tileWidthFor(qreal gridWidth);
    Q_INVOKABLE int gridColumns(qreal gridWidth) const { return columnsFor(gridWidth); }
    Q_INVOKABLE qreal gridTileWidth(qreal gridWidth) const { return tileWidthFor(gridWidth); }

    QCoro::Task<> initDataTask();
    QCoro::Task<> fetchContent();

signals:
    void changed();
    void autoStartChanged();
    void searchRequested();
    void historyRequested();
    // The start-up finished with content; the update check may run now.
    void startupFinished();

private:
    QCoro::Task<> loadConfig();
    QCoro::Task<> loadCategories();
    void failStartup(const QString &error);
    void setYearAndAreaOptions();
    void rebuildFilterRows();
    void notify();

    MenuModel m_menu;
    VideoListModel m_videos;
    HomeRowsModel m_homeRows;
    FilterRowsModel m_filterRows;

    int m_selectedIndex = 0;
    json::array m_allCategories;
    std::optional<json::object> m_featured;
    bool m_isLoading = true;
    bool m_hasError = false;
    QTimer m_timeoutTimer;
    QString m_siteName = QStringLiteral("Orvanta");
    QString m_siteVersion = QStringLiteral("1.0.0");
    QString m_siteUrl;
    int m_page = 1;
    int m_pageCount = 1;
    QString m_selectedYear;
    QString m_selectedArea;
    QString m_selectedOrder = QStringLiteral("time");
    std::optional<QString> m_selectedSubType;
    QList<QPair<QString, QString>> m_yearOptions;
    json::array m_areaOptions;
    QList<QPair<QString, QString>> m_orderOptions;
    quint64 m_contentGeneration = 0;
    bool m_autoStart = true;
    bool m_started = false;
};

// The sidebar entry for a category record: its fields plus the icon.
json::object menuEntryFor(const json::object &category);
QString iconForCategory(const QString &typeName);
QList<json::object> builtInMenu(const json::array &categories);
QList<QPair<QString, QString>> yearOptionsFor(int currentYear);
QStringList defaultAreas();

} // namespace orvanta
