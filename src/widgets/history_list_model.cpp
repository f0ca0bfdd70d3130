/*
 * Turns a list of watch entries into rows for a QML view, each with its picture address already
 * resolved. Both ways of loading build cards first through cardsFor, then either swap the whole
 * list in a reset or edit it row by row, and both finish by copying the entries out of the cards.
 * The cards serve the view and the copy serves callers of entries(), so a change to the cards has
 * to be followed by keepEntries.
 */
#include "history_list_model.h"

#include "catalogue/api.h"
#include "catalogue/display_text.h"
#include "catalogue/picture_address.h"
#include "core/console.h"

#include <QDateTime>

#include <algorithm>

namespace orvanta {

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Card &card = m_cards[index.row()];
    const store::WatchEntry &entry = card.entry;
    switch (role) {
    case VodIdRole:
        return entry.videoId;
    case NameRole:
        return displayText(entry.name);
    case PicRole:
        return card.picture;
    case EpisodeNameRole:
        return displayText(entry.episodeName);
    case TimeTextRole:
        // An entry without a time gives an empty text, since formatting 0 would show a date in
        // 1970.
        return entry.hasTime ? formatTime(entry.timeMs) : QString();
    case ProgressRole:
        return progressOf(entry);
    }
    return {};
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return {{VodIdRole, "vodId"},           {NameRole, "name"},         {PicRole, "pic"},
            {EpisodeNameRole, "episodeName"}, {TimeTextRole, "timeText"}, {ProgressRole, "progress"}};
}

QList<HistoryListModel::Card> HistoryListModel::cardsFor(QList<store::WatchEntry> entries)
{
    QList<Card> cards;
    cards.reserve(entries.size());
    const QString base = Api::baseAddress();
    for (store::WatchEntry &entry : entries) {
        // Resolved before the entry is moved into its card below; after that move its texts can't
        // be relied on.
        QString resolved = resolvePictureAddress(entry.pic, base);
        // A blank pic falls back to picNotText for the console line only; an entry that gave
        // neither is not reported. The card is kept either way.
        const QString given = entry.pic.trimmed().isEmpty() ? entry.picNotText : entry.pic;
        if (resolved.isEmpty() && !given.isEmpty())
            console::line(QStringLiteral("Picture Address Refused: ") + given);
        cards.append({std::move(entry), std::move(resolved)});
    }
    return cards;
}

void HistoryListModel::keepEntries()
{
    m_entries.clear();
    m_entries.reserve(m_cards.size());
    for (const Card &card : m_cards)
        m_entries.append(card.entry);
}

void HistoryListModel::setEntries(QList<store::WatchEntry> entries)
{
    QList<Card> cards = cardsFor(std::move(entries));
    reset([&] {
        m_cards = std::move(cards);
        keepEntries();
    });
}

// For example, A B C becoming C A D: B is removed, C moves from row 1 to 0, A stays, and D is
// inserted at row 2.
void HistoryListModel::updateEntries(QList<store::WatchEntry> entries)
{
    QList<Card> wanted = cardsFor(std::move(entries));
    const auto indexOf = [](const QList<Card> &cards, const QString &videoId, qsizetype from) -> qsizetype {
        for (qsizetype i = from; i < cards.size(); ++i) {
            if (cards[i].entry.videoId == videoId)
                return i;
        }
        return -1;
    };
    // Cards whose title has gone, from the back so the rows stay valid.
    for (qsizetype i = m_cards.size() - 1; i >= 0; --i) {
        if (indexOf(wanted, m_cards[i].entry.videoId, 0) < 0) {
            beginRemoveRows({}, int(i), int(i));
            m_cards.removeAt(i);
            endRemoveRows();
        }
    }
    // Then each place in turn: the card already shown moves there, a new
    // title is inserted there.
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        // Searching from i leaves the places already settled alone, so a title named twice in the
        // new list gets two cards. It also means a move goes only towards the front, where the
        // destination row needs no adjustment.
        const qsizetype at = indexOf(m_cards, wanted[i].entry.videoId, i);
        if (at < 0) {
            beginInsertRows({}, int(i), int(i));
            m_cards.insert(i, wanted[i]);
            endInsertRows();
            continue;
        }
        if (at != i) {
            beginMoveRows({}, int(at), int(at), {}, int(i));
            m_cards.move(at, i);
            endMoveRows();
        }
        // A kept card still takes the new entry, as its episode, time or progress may differ.
        m_cards[i] = wanted[i];
    }
    // Left over only when the old list named a title twice.
    if (m_cards.size() > wanted.size()) {
        beginRemoveRows({}, int(wanted.size()), int(m_cards.size()) - 1);
        m_cards.resize(wanted.size());
        endRemoveRows();
    }
    keepEntries();
    if (!m_cards.isEmpty())
        emit dataChanged(index(0), index(int(m_cards.size()) - 1));
}

int HistoryListModel::indexOf(const QString &videoId) const
{
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        if (m_cards[i].entry.videoId == videoId)
            return int(i);
    }
    return -1;
}

QString HistoryListModel::formatTime(qint64 msSinceEpoch)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toLocalTime();
    if (!local.isValid())
        return QString();
    // Month and day are not padded, hours and minutes are: 5 March, 09:07 gives "3-5 09:07".
    return QStringLiteral("%1-%2 %3").arg(local.date().month()).arg(local.date().day()).arg(local.toString(u"HH:mm"));
}

double HistoryListModel::progressOf(const store::WatchEntry &entry)
{
    return std::clamp(entry.watchedFraction(), 0.0, 1.0);
}

} // namespace orvanta
