/*
 * Backs three QML lists with in-memory data: the sidebar menu, the home rows and the filter bar. A
 * page builds entries or rows, hands them to a setter, and QML reads them back through data() by
 * the names given in roleNames(). Replacing a list goes through reset(), which makes the views
 * start over, so the update paths first compare old with new and change as little as they can.
 * Menu entries stay raw JSON records, with built-in and service entries read through the same
 * field names.
 */
#include "home_page_models.h"

#include "catalogue/display_text.h"
#include "catalogue/fields.h"

#include <QVariantMap>

#include <algorithm>

namespace orvanta {

int MenuModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MenuModel::data(const QModelIndex &index, int role) const
{
    // Must come before the lookup below, which indexes m_items with no check of its own.
    if (!isRow(index))
        return {};
    const json::object &item = m_items[index.row()];
    switch (role) {
    case TypeNameRole:
        return displayText(item, fields::typeName);
    case TypeIdRole:
        return textOf(item, fields::typeId);
    case IconRole: {
        const QString icon = textOf(item, "icon");
        return icon.isEmpty() ? QStringLiteral("film") : icon;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuModel::roleNames() const
{
    return {{TypeNameRole, "typeName"}, {TypeIdRole, "typeId"}, {IconRole, "icon"}};
}

namespace {

// Uses the same field names as a service record, so data() and the id lookups need no special
// case. The id is stored as a number but compared as text: -4 is found as "-4".
json::object builtIn(const char *name, int typeId, const char *icon)
{
    json::object entry;
    entry[fields::typeName] = name;
    entry[fields::typeId] = typeId;
    entry["icon"] = icon;
    return entry;
}

} // namespace

QList<json::object> MenuModel::homeOnly()
{
    return {builtIn("首页", 0, "house")};
}

QList<json::object> MenuModel::entriesFor(const json::array &categories)
{
    // The home entry comes first, so index 0 is the home section; HomePageState relies on that
    // position.
    QList<json::object> items = homeOnly();
    for (const json::value &value : categories) {
        // Anything but an object cannot name a category; it is passed over.
        if (!value.is_object())
            continue;
        const json::object &category = value.get_object();
        const QString pid = textOf(category, fields::typePid);
        // Only top-level records pass: a parent id of "0" or an empty one is kept, while "5" marks
        // a sub-category and is skipped.
        if (!pid.isEmpty() && pid != QLatin1String("0"))
            continue;
        // A copy of the whole record, so every field the service sent stays.
        json::object entry = category;
        entry["icon"] = toStd(iconFor(textOf(category, fields::typeName)));
        items.append(std::move(entry));
    }
    // These negative ids are what HomePageState compares against as text to open a screen or pick
    // a view, so both places must change together.
    items.append(builtIn("搜索", -2, "search"));
    items.append(builtIn("历史", -3, "history"));
    items.append(builtIn("设置", -4, "settings"));
    items.append(builtIn("关于", -1, "info"));
    return items;
}

QString MenuModel::iconFor(const QString &typeName)
{
    // The order decides names that match twice: one holding both "动" and "剧" gets "palette", not
    // "tv". A name matching nothing gets "film".
    if (typeName.contains(QStringLiteral("综")))
        return QStringLiteral("ticket");
    if (typeName.contains(QStringLiteral("动")))
        return QStringLiteral("palette");
    if (typeName.contains(QStringLiteral("剧")))
        return QStringLiteral("tv");
    return QStringLiteral("film");
}

void MenuModel::setItems(QList<json::object> items)
{
    reset([&] { m_items = std::move(items); });
}

void MenuModel::updateItems(QList<json::object> items)
{
    // The form with four iterators also compares lengths, so a list that is only a prefix of the
    // other counts as different. Order matters as well.
    const bool same = std::equal(items.begin(), items.end(), m_items.begin(), m_items.end(),
                                 [](const json::object &a, const json::object &b) { return a == b; });
    if (!same)
        setItems(std::move(items));
}

QString MenuModel::typeIdAt(int index) const
{
    // Any index outside the list, including the -1 that indexOfType gives for no match, yields an
    // empty string.
    return index >= 0 && index < m_items.size() ? textOf(m_items[index], fields::typeId) : QString();
}

int MenuModel::indexOfType(const QString &typeId) const
{
    // With duplicate ids the first entry wins.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (textOf(m_items[i], fields::typeId) == typeId)
            return int(i);
    }
    return -1;
}

int HomeRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HomeRowsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    switch (role) {
    case HeadingRole:
        // m_headings and m_rows run in parallel: setRows fills both in one pass, so one row number
        // serves both.
        return m_headings[index.row()];
    case VideosRole:
        return QVariant::fromValue<QObject *>(m_rows[index.row()]);
    default:
        return {};
    }
}

QHash<int, QByteArray> HomeRowsModel::roleNames() const
{
    return {{HeadingRole, "heading"}, {VideosRole, "videos"}};
}

void HomeRowsModel::setRows(const QList<Row> &rows)
{
    reset([&] {
        // The old row models are deleted and their pointers cleared before new ones are added, so
        // m_rows keeps no dangling pointer. Each new model has this object as parent and goes away
        // with it.
        qDeleteAll(m_rows);
        m_rows.clear();
        m_headings.clear();
        for (const Row &row : rows) {
            auto *model = new VideoListModel(this);
            model->setVideos(row.videos);
            m_rows.append(model);
            m_headings.append(row.heading);
        }
    });
}

void HomeRowsModel::updateRows(const QList<Row> &rows)
{
    // Headings must agree in number and order before any row model is reused. Going from A, B to
    // B, A therefore rebuilds everything, while A, B with new titles under B touches only the
    // second model.
    if (m_headings.size() != rows.size()) {
        setRows(rows);
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].heading != m_headings[i]) {
            setRows(rows);
            return;
        }
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (m_rows[i]->videos() != rows[i].videos)
            m_rows[i]->setVideos(rows[i].videos);
    }
}

QStringList HomeRowsModel::headings() const
{
    return m_headings;
}

int FilterRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FilterRowsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case KeyRole:
        return row.key;
    case LabelRole:
        return row.label;
    case ChoicesRole: {
        QVariantList choices;
        // Each choice becomes a plain map, so a delegate can read its label and value by name.
        for (const Choice &c : row.choices)
            choices.append(QVariantMap{{QStringLiteral("label"), c.label}, {QStringLiteral("value"), c.value}});
        return choices;
    }
    case CurrentRole:
        return row.current;
    default:
        return {};
    }
}

QHash<int, QByteArray> FilterRowsModel::roleNames() const
{
    return {{KeyRole, "key"}, {LabelRole, "label"}, {ChoicesRole, "choices"}, {CurrentRole, "current"}};
}

void FilterRowsModel::setRows(QList<Row> rows)
{
    // Same rows and choices: only the current marks move, without rebuilding
    // the delegates (and losing the focused choice).
    bool sameShape = rows.size() == m_rows.size();
    // sameShape is part of both loop conditions: it stops at the first difference and keeps
    // m_rows[i] from being read past its end when the row counts differ.
    for (qsizetype i = 0; sameShape && i < rows.size(); ++i) {
        sameShape = rows[i].key == m_rows[i].key && rows[i].choices.size() == m_rows[i].choices.size();
        for (qsizetype c = 0; sameShape && c < rows[i].choices.size(); ++c)
            sameShape = rows[i].choices[c].label == m_rows[i].choices[c].label &&
                        rows[i].choices[c].value == m_rows[i].choices[c].value;
    }
    if (sameShape) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i].current != m_rows[i].current) {
                m_rows[i].current = rows[i].current;
                // Names only CurrentRole, so a view need not read the choices of this row again.
                emit dataChanged(index(int(i)), index(int(i)), {CurrentRole});
            }
        }
        return;
    }
    reset([&] { m_rows = std::move(rows); });
}

} // namespace orvanta
