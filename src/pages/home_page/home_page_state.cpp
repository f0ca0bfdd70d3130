#include "home_page_state.h"

#include "common/api.h"
#include "common/console.h"
#include "common/records.h"

#include <QDate>

#include <cmath>
#include <QPointer>

namespace orvanta {

namespace {

int &startupTimeoutMs()
{
    static int ms = 20000;
    return ms;
}

json::object builtIn(const char *name, int typeId, const char *icon)
{
    json::object entry;
    entry["type_name"] = name;
    entry["type_id"] = typeId;
    entry["icon"] = icon;
    return entry;
}

json::object homeEntry()
{
    return builtIn("首页", 0, "house");
}

// "type_pid" as text absent, "0" or empty marks a top-level category.
bool isTopLevel(const json::object &category)
{
    const QString pid = textOf(category, "type_pid");
    return pid.isEmpty() || pid == QLatin1String("0");
}

// A failure inside a content load; caught at the end of the load.
struct ContentError
{
    QString text;
};

const json::array *listOf(const json::object &reply)
{
    const json::value *list = member(reply, "list");
    if (!list || list->is_null())
        return nullptr;
    if (!list->is_array())
        throw ContentError{QStringLiteral("\"list\" is not a list")};
    return &list->get_array();
}

} // namespace

QString iconForCategory(const QString &typeName)
{
    if (typeName.contains(QStringLiteral("综")))
        return QStringLiteral("ticket");
    if (typeName.contains(QStringLiteral("动")))
        return QStringLiteral("palette");
    if (typeName.contains(QStringLiteral("剧")))
        return QStringLiteral("tv");
    return QStringLiteral("film");
}

json::object menuEntryFor(const json::object &category)
{
    json::object entry = category;
    entry["icon"] = toStd(iconForCategory(textOf(category, "type_name")));
    return entry;
}

QList<json::object> builtInMenu(const json::array &categories)
{
    QList<json::object> items{homeEntry()};
    for (const json::value &value : categories) {
        // Anything but an object cannot name a category; it is passed over.
        if (value.is_object() && isTopLevel(value.get_object()))
            items.append(menuEntryFor(value.get_object()));
    }
    items.append(builtIn("搜索", -2, "search"));
    items.append(builtIn("历史", -3, "history"));
    items.append(builtIn("关于", -1, "info"));
    return items;
}

QList<QPair<QString, QString>> yearOptionsFor(int currentYear)
{
    return {{QStringLiteral("今年"), QString::number(currentYear)},
            {QStringLiteral("去年"), QString::number(currentYear - 1)},
            {QStringLiteral("2023"), QStringLiteral("2023")},
            {QStringLiteral("2022"), QStringLiteral("2022")},
            {QStringLiteral("90年代"), QStringLiteral("199")},
            {QStringLiteral("80年代"), QStringLiteral("198")},
            {QStringLiteral("70年代"), QStringLiteral("197")},
            {QStringLiteral("更早"), QStringLiteral("older")}};
}

QStringList defaultAreas()
{
    return {QStringLiteral("大陆"), QStringLiteral("香港"), QStringLiteral("台湾"), QStringLiteral("美国"),
            QStringLiteral("韩国"), QStringLiteral("日本"), QStringLiteral("泰国"), QStringLiteral("英国"),
            QStringLiteral("法国"), QStringLiteral("德国")};
}

void HomePageState::setStartupTimeoutMs(int ms)
{
    startupTimeoutMs() = ms;
}

HomePageState::HomePageState(QObject *parent) : QObject(parent)
{
    m_menu.setItems({homeEntry()});
    m_orderOptions = {{QStringLiteral("按时间"), QStringLiteral("time")}, {QStringLiteral("按热度"), QStringLiteral("hits")}};
    m_timeoutTimer.setSingleShot(true);
    connect(&m_timeoutTimer, &QTimer::timeout, this, [this] {
        if (!m_isLoading)
            return;
        m_isLoading = false;
        m_hasError = true;
        notify();
        console::line(QStringLiteral("Home Page: API Connection Timeout (20s)"));
    });
    rebuildFilterRows();
    // Started once the creator has set its properties.
    QTimer::singleShot(0, this, [this] {
        if (m_autoStart && !m_started)
            initData();
    });
}

HomePageState::~HomePageState()
{
    m_timeoutTimer.stop();
}

void HomePageState::setAutoStart(bool autoStart)
{
    if (m_autoStart == autoStart)
        return;
    m_autoStart = autoStart;
    emit autoStartChanged();
}

void HomePageState::notify()
{
    rebuildFilterRows();
    emit changed();
}

QString HomePageState::selectedTypeId() const
{
    const auto &items = m_menu.items();
    if (m_selectedIndex < 0 || m_selectedIndex >= items.size())
        return {};
    return textOf(items[m_selectedIndex], "type_id");
}

QVariantMap HomePageState::featured() const
{
    if (!m_featured)
        return {};
    const json::object &f = *m_featured;
    const json::value *id = member(f, "vod_id");
    const std::optional<QString> synopsis = optionalText(f, "vod_content");
    return {
        {QStringLiteral("vodId"), videoIdOf(f)},
        {QStringLiteral("hasId"), id && !id->is_null()},
        {QStringLiteral("name"), optionalText(f, "vod_name").value_or(QStringLiteral("加载中..."))},
        {QStringLiteral("score"), optionalText(f, "vod_score").value_or(QStringLiteral("8.0"))},
        {QStringLiteral("facts"), textOf(f, "vod_year") + QStringLiteral(" | ") + textOf(f, "vod_area") +
                                      QStringLiteral(" | ") + textOf(f, "vod_remarks")},
        {QStringLiteral("synopsis"), synopsis ? plainSynopsis(*synopsis) : QStringLiteral("正在获取内容详情...")},
        {QStringLiteral("pic"), textOf(f, "vod_pic")},
    };
}

QVariantMap HomePageState::siteInfo() const
{
    return {{QStringLiteral("name"), m_siteName},
            {QStringLiteral("version"), m_siteVersion},
            {QStringLiteral("site"), m_siteUrl}};
}

QString HomePageState::pageText() const
{
    return QStringLiteral("第 %1 / %2 页").arg(m_page).arg(m_pageCount);
}

HomePageState::View HomePageState::view() const
{
    if (selectedTypeId() == QLatin1String("-1"))
        return AboutView;
    if (m_hasError)
        return ErrorView;
    if (m_isLoading && m_homeRows.count() == 0 && m_videos.count() == 0 && m_selectedIndex == 0)
        return ConnectingView;
    return LayeredView;
}

bool HomePageState::showSectionLoader() const
{
    return m_isLoading && m_videos.count() == 0 && m_selectedIndex != 0;
}

bool HomePageState::showCornerSpinner() const
{
    return m_isLoading && (m_videos.count() > 0 || m_homeRows.count() > 0);
}

int HomePageState::columnsFor(qreal gridWidth)
{
    return std::max(1, int(std::ceil(gridWidth / (220.0 + 20.0))));
}

qreal HomePageState::tileWidthFor(qreal gridWidth)
{
    const int columns = columnsFor(gridWidth);
    return (gridWidth - 20.0 * (columns - 1)) / columns;
}

QStringList HomePageState::yearOptionNames() const
{
    QStringList names;
    for (const auto &option : m_yearOptions)
        names << option.first;
    return names;
}

QStringList HomePageState::areaOptions() const
{
    QStringList names;
    for (const json::value &area : m_areaOptions)
        names << textOf(area);
    return names;
}

void HomePageState::initData()
{
    m_started = true;
    initDataTask();
}

QCoro::Task<> HomePageState::initDataTask()
{
    QPointer<HomePageState> self(this);
    m_timeoutTimer.stop();
    m_isLoading = true;
    m_hasError = false;
    m_menu.setItems({homeEntry()});
    // The menu is only "首页" until the categories are back: the selection
    // returns there, with a fresh home section behind the connecting view.
    m_selectedIndex = 0;
    m_page = 1;
    m_selectedYear.clear();
    m_selectedArea.clear();
    m_selectedSubType.reset();
    m_videos.clear();
    m_homeRows.setRows({});
    notify();
    m_timeoutTimer.start(startupTimeoutMs());
    console::line(QStringLiteral("Home Page: Initializing data..."));

    QString failure;
    {
        auto config = loadConfig();
        auto categories = loadCategories();
        co_await config;
        co_await categories;
    }
    if (!self)
        co_return;
    if (m_menu.count() < 2) {
        failure = QStringLiteral("API Data Empty");
    } else {
        m_timeoutTimer.stop();
        m_hasError = false;
        notify();
        co_await fetchContent();
        if (!self)
            co_return;
        emit startupFinished();
    }
    if (!failure.isEmpty())
        failStartup(failure);
    if (!m_hasError) {
        m_isLoading = false;
        notify();
    }
}

void HomePageState::failStartup(const QString &error)
{
    console::line(QStringLiteral("Home Page Init Error: ") + error);
    if (!m_hasError) {
        m_timeoutTimer.stop();
        m_isLoading = false;
        m_hasError = true;
        notify();
    }
}

QCoro::Task<> HomePageState::loadConfig()
{
    QPointer<HomePageState> self(this);
    json::object reply = co_await Api::getConfig();
    if (!self)
        co_return;
    const json::value *data = member(reply, "data");
    if (data && !data->is_null()) {
        if (!data->is_object()) {
            console::line(QStringLiteral("Load Config Error: \"data\" is not an object"));
        } else {
            const json::object &config = data->get_object();
            if (const json::value *area = member(config, "area")) {
                if (area->is_array()) {
                    m_areaOptions = area->get_array();
                } else if (area->is_string() && !area->get_string().empty()) {
                    json::array parts;
                    for (const QString &part : toQString(area->get_string()).split(QLatin1Char(',')))
                        parts.emplace_back(toStd(part));
                    m_areaOptions = std::move(parts);
                }
            }
            if (auto name = optionalText(config, "app_name"))
                m_siteName = *name;
            if (auto version = optionalText(config, "app_version"))
                m_siteVersion = *version;
            if (auto site = optionalText(config, "app_site_url"))
                m_siteUrl = *site;
        }
    }
    setYearAndAreaOptions();
    notify();
}

void HomePageState::setYearAndAreaOptions()
{
    m_yearOptions = yearOptionsFor(QDate::currentDate().year());
    if (m_areaOptions.empty()) {
        for (const QString &area : defaultAreas())
            m_areaOptions.emplace_back(toStd(area));
    }
}

QCoro::Task<> HomePageState::loadCategories()
{
    QPointer<HomePageState> self(this);
    json::array categories = co_await Api::getCategories();
    if (!self || categories.empty())
        co_return;
    m_allCategories = std::move(categories);
    m_menu.setItems(builtInMenu(m_allCategories));
    notify();
}

QCoro::Task<> HomePageState::fetchContent()
{
    QPointer<HomePageState> self(this);
    const auto &items = m_menu.items();
    if (m_selectedIndex < 0 || m_selectedIndex >= items.size())
        co_return;
    const json::object section = items[m_selectedIndex];
    const QString sectionId = textOf(section, "type_id");
    if (sectionId == QLatin1String("-1") || sectionId == QLatin1String("-2"))
        co_return;

    // Only the newest load may change what is shown: an older one that comes
    // back late is dropped.
    const quint64 generation = ++m_contentGeneration;
    const auto current = [&] { return self && generation == m_contentGeneration; };

    m_isLoading = true;
    if (m_page == 1) {
        m_videos.clear();
        m_homeRows.setRows({});
    }
    notify();

    try {
        std::optional<QString> categoryId;
        const QString idText = m_selectedSubType.value_or(sectionId);
        if (!idText.isEmpty() && idText != QLatin1String("0")) {
            bool ok = false;
            const qint64 id = idText.toLongLong(&ok);
            if (ok)
                categoryId = QString::number(id);
        }

        if (m_selectedIndex != 0) {
            VideoListQuery query;
            query.typeId = categoryId;
            query.page = m_page;
            query.year = m_selectedYear;
            query.area = m_selectedArea;
            query.order = m_selectedOrder;
            json::object reply = co_await Api::getVideoList(query);
            if (!current())
                co_return;
            const json::value *list = member(reply, "list");
            if (list && list->is_array()) {
                const json::array &videos = list->get_array();
                bool ok = false;
                const int count = textOf(reply, "pagecount").toInt(&ok);
                m_pageCount = ok ? count : 1;
                if (!videos.empty() && videos.front().is_object())
                    m_featured = videos.front().get_object();
                m_videos.setVideos(videos);
                notify();
            }
        } else {
            VideoListQuery featuredQuery;
            featuredQuery.level = 9;
            featuredQuery.num = 1;
            json::object reply = co_await Api::getVideoList(featuredQuery);
            if (!current())
                co_return;
            if (const json::array *list = listOf(reply); list && !list->empty() && list->front().is_object()) {
                m_featured = list->front().get_object();
                notify();
            }

            QList<HomeRowsModel::Row> rows;
            const auto addRow = [&rows](const QString &heading, const json::array &videos) {
                for (auto &row : rows) {
                    if (row.heading == heading) {
                        row.videos = videos;
                        return;
                    }
                }
                rows.append({heading, videos});
            };

            VideoListQuery hotQuery;
            hotQuery.num = 12;
            reply = co_await Api::getVideoList(hotQuery);
            if (!current())
                co_return;
            if (const json::array *list = listOf(reply); list && !list->empty()) {
                addRow(QStringLiteral("正在热播"), *list);
                if (!m_featured && list->front().is_object()) {
                    m_featured = list->front().get_object();
                    notify();
                }
            }

            const QList<json::object> menu = m_menu.items();
            for (const json::object &entry : menu) {
                bool ok = false;
                const qint64 id = textOf(entry, "type_id").toLongLong(&ok);
                if (!ok || id < 1)
                    continue;
                VideoListQuery rowQuery;
                rowQuery.typeId = QString::number(id);
                rowQuery.num = 12;
                reply = co_await Api::getVideoList(rowQuery);
                if (!current())
                    co_return;
                if (const json::array *list = listOf(reply); list && !list->empty())
                    addRow(QStringLiteral("最新") + textOf(entry, "type_name"), *list);
            }
            m_homeRows.setRows(rows);
            notify();
        }
    } catch (const ContentError &error) {
        if (current())
            console::line(QStringLiteral("Home Page Fetch Content Error: ") + error.text);
    } catch (const std::exception &error) {
        if (current())
            console::line(QStringLiteral("Home Page Fetch Content Error: ") + QString::fromUtf8(error.what()));
    }
    if (!current())
        co_return;
    m_isLoading = false;
    notify();
}

void HomePageState::activateMenuEntry(int index)
{
    const auto &items = m_menu.items();
    if (index < 0 || index >= items.size())
        return;
    const QString typeId = textOf(items[index], "type_id");
    if (typeId == QLatin1String("-2")) {
        emit searchRequested();
        return;
    }
    if (typeId == QLatin1String("-3")) {
        emit historyRequested();
        return;
    }
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    m_page = 1;
    m_selectedYear.clear();
    m_selectedArea.clear();
    m_selectedSubType.reset();
    notify();
    fetchContent();
}

void HomePageState::chooseFilter(const QString &key, const QString &value)
{
    if (key == QLatin1String("type"))
        m_selectedSubType = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    else if (key == QLatin1String("year"))
        m_selectedYear = value;
    else if (key == QLatin1String("area"))
        m_selectedArea = value;
    else if (key == QLatin1String("order"))
        m_selectedOrder = value;
    else
        return;
    m_page = 1;
    notify();
    fetchContent();
}

void HomePageState::nextPage()
{
    if (m_page >= m_pageCount)
        return;
    ++m_page;
    notify();
    fetchContent();
}

void HomePageState::previousPage()
{
    if (m_page <= 1)
        return;
    --m_page;
    notify();
    fetchContent();
}

void HomePageState::rebuildFilterRows()
{
    const auto &items = m_menu.items();
    if (items.isEmpty() || m_selectedIndex < 0 || m_selectedIndex >= items.size()) {
        m_filterRows.setRows({});
        return;
    }
    const QString sectionId = textOf(items[m_selectedIndex], "type_id");
    QList<FilterRowsModel::Row> rows;

    FilterRowsModel::Row types{QStringLiteral("type"), QStringLiteral("类型"), {}, selectedSubTypeText()};
    for (const json::value &value : m_allCategories) {
        if (!value.is_object())
            continue;
        const json::object &category = value.get_object();
        const QString pid = textOf(category, "type_pid");
        const QString id = textOf(category, "type_id");
        if (!member(category, "type_pid") || pid.isEmpty() || pid == QLatin1String("0") || pid != sectionId ||
            id == sectionId)
            continue;
        types.choices.append({textOf(category, "type_name"), id});
    }
    const auto finish = [&rows](FilterRowsModel::Row row) {
        QList<FilterRowsModel::Choice> choices{{QStringLiteral("全部"), QString()}};
        for (const auto &choice : row.choices)
            if (!choice.label.isEmpty())
                choices.append(choice);
        row.choices = choices;
        rows.append(row);
    };
    if (!types.choices.isEmpty())
        finish(types);

    if (!m_yearOptions.isEmpty()) {
        FilterRowsModel::Row years{QStringLiteral("year"), QStringLiteral("年份"), {}, m_selectedYear};
        for (const auto &[name, value] : m_yearOptions)
            years.choices.append({name, value});
        finish(years);
    }
    if (!m_areaOptions.empty()) {
        FilterRowsModel::Row areas{QStringLiteral("area"), QStringLiteral("地区"), {}, m_selectedArea};
        for (const json::value &area : m_areaOptions)
            areas.choices.append({textOf(area), textOf(area)});
        finish(areas);
    }
    FilterRowsModel::Row orders{QStringLiteral("order"), QStringLiteral("排序"), {}, m_selectedOrder};
    for (const auto &[name, value] : m_orderOptions)
        orders.choices.append({name, value});
    finish(orders);
    m_filterRows.setRows(rows);
}

} // namespace orvanta
