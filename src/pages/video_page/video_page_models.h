#pragma once

#include "common/records.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace orvanta {

// The side panel's source chips, labelled by position; the current one is
// marked in place so a chip keeps its focus when chosen.
class PlayerSourcesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the player screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { LabelRole = Qt::UserRole + 1, CurrentRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return m_count; }
    void setCount(int count);
    void setCurrent(int index);

    // "主线路", then "线路2", "线路3", ...
    static QString labelFor(int index);

signals:
    void countChanged();

private:
    int m_count = 0;
    int m_current = 0;
};

// The current source's episodes; the playing one is marked in place.
class PlayerEpisodesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the player screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, UrlRole, CurrentRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_episodes.size()); }
    void setEpisodes(QList<Episode> episodes, int current);
    void setCurrent(int index);

signals:
    void countChanged();

private:
    QList<Episode> m_episodes;
    int m_current = -1;
};

} // namespace orvanta
