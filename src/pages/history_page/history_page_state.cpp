#include "history_page_state.h"

#include "navigation/navigator.h"
#include "store/preferences_store.h"
#include "widgets/messages.h"

namespace orvanta {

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

} // namespace orvanta
