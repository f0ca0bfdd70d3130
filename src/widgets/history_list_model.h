#pragma once

#include "store/persisted_keys.h"
#include "widgets/list_model_base.h"

#include <QtQml/qqmlregistration.h>

namespace orvanta {

// Watched titles as cards, in stored order, with their texts ready to show:
// the history screen's grid and the home section's 继续观看 row.
class HistoryListModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen's state")

public:
    enum Role { VodIdRole = Qt::UserRole + 1, NameRole, PicRole, EpisodeNameRole, TimeTextRole, ProgressRole };

    using ListModelBase::ListModelBase;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces every card.
    void setEntries(QList<store::WatchEntry> entries);
    // Brings the cards to the new list by moving, inserting and removing
    // rows, so that the cards still there are not all made again.
    void updateEntries(QList<store::WatchEntry> entries);
    const QList<store::WatchEntry> &entries() const { return m_entries; }
    // The card of that title; -1 when there is none.
    Q_INVOKABLE int indexOf(const QString &videoId) const;

    // "M-D HH:MM" in local time.
    static QString formatTime(qint64 msSinceEpoch);
    // The bar's fill: the watched fraction held between 0 and 1.
    static double progressOf(const store::WatchEntry &entry);

private:
    struct Card
    {
        store::WatchEntry entry;
        // Resolved once per entry, as the browse cards do.
        QString picture;
    };
    static QList<Card> cardsFor(QList<store::WatchEntry> entries);
    void keepEntries();

    QList<Card> m_cards;
    QList<store::WatchEntry> m_entries;
};

} // namespace orvanta
