/*
 * Shows the stored watch history as cards and lets the user reload, clear or open them. Loading
 * and clearing are coroutines that each take a ticket from the same guard and check it after every
 * await before touching the object. Both put their result into the list model through setEntries,
 * which resolves the pictures up front so that data() only looks them up. The first load ends the
 * loading state, and later ones emit reloaded instead.
 */
#include "history_page_state.h"

#include "catalogue/api.h"
#include "catalogue/display_text.h"
#include "catalogue/picture_address.h"
#include "core/console.h"
#include "navigation/navigator.h"
#include "store/preferences_store.h"
#include "widgets/messages.h"

#include <QDateTime>

#include <algorithm>

namespace orvanta {

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const store::WatchEntry &entry = m_entries[index.row()];
    switch (role) {
    case VodIdRole:
        return entry.videoId;
    case NameRole:
        return displayText(entry.name);
    case PicRole:
        // m_pictures runs parallel to m_entries, so one row number serves both.
        return m_pictures.value(index.row());
    case EpisodeNameRole:
        return displayText(entry.episodeName);
    case TimeTextRole:
        // An entry without a time shows an empty text instead of a date made from an unset number.
        return entry.hasTime ? HistoryPageState::formatTime(entry.timeMs) : QString();
    case ProgressRole:
        return HistoryPageState::progressOf(entry);
    }
    return {};
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return {{VodIdRole, "vodId"},           {NameRole, "name"},         {PicRole, "pic"},
            {EpisodeNameRole, "episodeName"}, {TimeTextRole, "timeText"}, {ProgressRole, "progress"}};
}

void HistoryListModel::setEntries(QList<store::WatchEntry> entries)
{
    QStringList pictures;
    pictures.reserve(entries.size());
    const QString base = Api::baseAddress();
    for (const store::WatchEntry &entry : entries) {
        const QString resolved = resolvePictureAddress(entry.pic, base);
        // Used for the log only: picNotText stands in when pic is blank, so a refused address is
        // reported while an entry with no picture at all stays silent.
        const QString given = entry.pic.trimmed().isEmpty() ? entry.picNotText : entry.pic;
        if (resolved.isEmpty() && !given.isEmpty())
            console::line(QStringLiteral("Picture Address Refused: ") + given);
        // Appended even when empty, or the pictures of all later rows would shift by one.
        pictures << resolved;
    }
    // Both lists change inside one reset, so no view sees entries paired with old pictures.
    reset([&] {
        m_entries = std::move(entries);
        m_pictures = std::move(pictures);
    });
}

HistoryPageState::HistoryPageState(QObject *parent) : QObject(parent) {}

void HistoryPageState::componentComplete()
{
    loadHistory();
}

QCoro::Task<> HistoryPageState::loadHistory()
{
    const LoadGuard::Ticket ticket = m_loads.begin();
    // loadWatchHistory reports its own failures and gives an empty list then.
    QList<store::WatchEntry> entries = co_await store::loadWatchHistory();
    if (!ticket)
        co_return;
    // An empty list may mean that nothing is stored or that the stored text could not be read.
    // Looking for the key itself tells the two apart, and decides whether clearing is offered.
    bool stored = !entries.isEmpty();
    if (!stored) {
        try {
            store::PreferencesStore *prefs = co_await store::PreferencesStore::open();
            stored = prefs->readText(store::watchHistoryKey()).has_value();
        } catch (const std::exception &) {
            // loadWatchHistory has reported it; nothing to clear then.
        }
        // Opening the preferences was another suspension, so the earlier check no longer holds.
        if (!ticket)
            co_return;
    }
    // Still true only if no load or clear has completed yet, which makes this the first load.
    const bool first = m_isLoading;
    m_records.setEntries(std::move(entries));
    setCanClear(stored);
    if (first) {
        m_isLoading = false;
        emit isLoadingChanged();
    } else {
        emit reloaded();
    }
}

void HistoryPageState::setCanClear(bool canClear)
{
    if (canClear == m_canClear)
        return;
    m_canClear = canClear;
    emit canClearChanged();
}

void HistoryPageState::reload()
{
    loadHistory();
}

QCoro::Task<> HistoryPageState::clearHistory()
{
    // A load still under way would bring the removed records back.
    const LoadGuard::Ticket ticket = m_loads.begin();
    const bool removed = co_await store::clearWatchHistory();
    if (!ticket)
        co_return;
    if (!removed) {
        // The cards stay: they are still what is stored.
        Messages::instance()->show(QStringLiteral("清空失败：无法写入本地存储"));
        co_return;
    }
    m_records.setEntries({});
    setCanClear(false);
    // A clear made during the first load leaves that load's ticket out of date, so it will return
    // without ending the loading state. That has to happen here.
    if (m_isLoading) {
        m_isLoading = false;
        emit isLoadingChanged();
    }
}

void HistoryPageState::clear()
{
    clearHistory();
}

bool HistoryPageState::openRecord(int row)
{
    // The row comes from QML and may be out of range. False then means that nothing was opened.
    if (row < 0 || row >= m_records.entries().size())
        return false;
    return Navigator::instance()->openDetail(m_records.entries()[row].videoId);
}

QString HistoryPageState::formatTime(qint64 msSinceEpoch)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toLocalTime();
    if (!local.isValid())
        return QString();
    // Month and day are not padded but hours and minutes are: 5 March, 9:07 becomes "3-5 09:07".
    return QStringLiteral("%1-%2 %3").arg(local.date().month()).arg(local.date().day()).arg(local.toString(u"HH:mm"));
}

double HistoryPageState::progressOf(const store::WatchEntry &entry)
{
    return std::clamp(entry.watchedFraction(), 0.0, 1.0);
}

} // namespace orvanta
