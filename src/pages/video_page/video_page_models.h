#pragma once

#include "common/list_model_base.h"
#include "common/records.h"

#include <QtQml/qqmlregistration.h>

namespace orvanta {

// The side panel's source chips, labelled by position; the current one is
// marked in place so a chip keeps its focus when chosen.
class PlayerSourcesModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the player screen")

public:
    enum Role { LabelRole = Qt::UserRole + 1, CurrentRole };

    using ListModelBase::ListModelBase;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setCount(int count);
    void setCurrent(int index);

    // "主线路", then "线路2", "线路3", ...
    static QString labelFor(int index);

private:
    int m_count = 0;
    int m_current = 0;
};

// The current source's episodes; the playing one is marked in place.
class PlayerEpisodesModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the player screen")

public:
    enum Role { NameRole = Qt::UserRole + 1, UrlRole, CurrentRole };

    using ListModelBase::ListModelBase;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEpisodes(QList<Episode> episodes, int current);
    void setCurrent(int index);

private:
    QList<Episode> m_episodes;
    int m_current = -1;
};

} // namespace orvanta
