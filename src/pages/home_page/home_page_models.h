#pragma once

#include "core/json.h"
#include "pages/home_page/filter_options.h"
#include "pages/home_page/home_feed.h"
#include "widgets/list_model_base.h"
#include "widgets/video_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace orvanta {

// The sidebar entries: category records with an "icon" added, plus the
// built-in entries.
class MenuModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the browse screen")

public:
    enum Role { TypeNameRole = Qt::UserRole + 1, TypeIdRole, IconRole };

    using ListModelBase::ListModelBase;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setItems(QList<json::object> items);
    // The same entries leave the model, and the sidebar's tiles, untouched.
    void updateItems(QList<json::object> items);
    const QList<json::object> &items() const { return m_items; }
    // The entry standing for that "type_id"; -1 when there is none.
    Q_INVOKABLE int indexOfType(const QString &typeId) const;
    Q_INVOKABLE QString typeIdAt(int index) const;

    // "首页" alone: the menu until the categories are in.
    static QList<json::object> homeOnly();
    // "首页", the top-level categories in the service's order (a record whose
    // "type_pid" as text is absent, "0" or empty), then "搜索", "历史", "设置", "关于".
    static QList<json::object> entriesFor(const json::array &categories);
    // A category's icon from its name; the first rule that matches wins.
    static QString iconFor(const QString &typeName);

private:
    QList<json::object> m_items;
};

// The home rows in insertion order, each with its own list of titles.
class HomeRowsModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the browse screen")

public:
    enum Role { HeadingRole = Qt::UserRole + 1, VideosRole };
    using Row = HomeFeed::Row;

    using ListModelBase::ListModelBase;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<Row> &rows);
    // Rows under the same headings keep their models, each changing only
    // the cards whose titles changed, so the views are not made again.
    void updateRows(const QList<Row> &rows);
    QStringList headings() const;

private:
    QList<VideoListModel *> m_rows;
    QStringList m_headings;
};

// The filter bar's rows with their choices. Setting rows of the same shape
// only moves the current marks.
class FilterRowsModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the browse screen")

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, ChoicesRole, CurrentRole };
    using Choice = FilterChoice;
    using Row = FilterRow;

    using ListModelBase::ListModelBase;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }

private:
    QList<Row> m_rows;
};

} // namespace orvanta
