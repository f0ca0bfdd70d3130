#pragma once

#include "common/json.h"
#include "common/video_list_model.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace orvanta {

// The sidebar entries: category records with an "icon" added, plus the
// built-in entries.
class MenuModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the browse screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TypeNameRole = Qt::UserRole + 1, TypeIdRole, IconRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    void setItems(QList<json::object> items);
    const QList<json::object> &items() const { return m_items; }

signals:
    void countChanged();

private:
    QList<json::object> m_items;
};

// The home rows in insertion order, each with its own list of titles.
class HomeRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the browse screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { HeadingRole = Qt::UserRole + 1, VideosRole };
    struct Row
    {
        QString heading;
        json::array videos;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    void setRows(const QList<Row> &rows);
    QStringList headings() const;

signals:
    void countChanged();

private:
    QList<VideoListModel *> m_rows;
    QStringList m_headings;
};

// The filter bar's rows with their choices; rebuilt from the browse state.
class FilterRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the browse screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, ChoicesRole, CurrentRole };
    struct Choice
    {
        QString label;
        QString value;
    };
    struct Row
    {
        QString key; // "type", "year", "area" or "order"
        QString label;
        QList<Choice> choices; // "全部" first
        QString current;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};

} // namespace orvanta
