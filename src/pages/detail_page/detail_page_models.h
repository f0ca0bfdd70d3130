#pragma once

#include "common/list_model_base.h"
#include "common/records.h"

#include <QtQml/qqmlregistration.h>

namespace orvanta {

// The source tabs: one per play source, labelled by position; the selected
// one is marked in place so that a tab keeps its focus when chosen.
class SourceTabsModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the detail screen")

public:
    enum Role { LabelRole = Qt::UserRole + 1, SelectedRole };

    using ListModelBase::ListModelBase;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setCount(int count);
    void setSelected(int index);

    // "主线路", "线路二", "线路三", then "线路4", "线路5", ...
    static QString labelFor(int index);

private:
    int m_count = 0;
    int m_selected = 0;
};

// The episodes of the selected source, in play-list order; names decoded
// for display, addresses as sent.
class EpisodeListModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the detail screen")

public:
    enum Role { NameRole = Qt::UserRole + 1, UrlRole };

    using ListModelBase::ListModelBase;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEpisodes(QList<Episode> episodes);
    const QList<Episode> &episodes() const { return m_episodes; }

private:
    QList<Episode> m_episodes;
};

} // namespace orvanta
