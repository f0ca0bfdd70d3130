/*
 * Runs a search for each edit of the text and keeps the history of queries. A newer search makes
 * an older one stale, so a slow reply cannot replace the results of later text. Typing alone does
 * not enter the history; opening a result does. The history on screen is changed first and the
 * store is written afterwards, and queries saved before the stored history is in wait in
 * m_pendingQueries.
 */
#include "search_page_state.h"

#include "catalogue/api.h"
#include "core/console.h"
#include "core/json.h"
#include "navigation/navigator.h"
#include "store/persisted_keys.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <utility>

namespace orvanta {

SearchHistoryModel::SearchHistoryModel(QObject *parent) : ListModelBase(parent) {}

int SearchHistoryModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which is itself a row, has no children.
    return parent.isValid() ? 0 : int(m_queries.size());
}

QVariant SearchHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index) || role != QueryRole)
        return {};
    return m_queries[index.row()];
}

QHash<int, QByteArray> SearchHistoryModel::roleNames() const
{
    return {{QueryRole, "query"}};
}

void SearchHistoryModel::setQueries(QStringList queries)
{
    // An equal list causes no model reset, so views keep their rows.
    if (queries == m_queries)
        return;
    reset([&] { m_queries = std::move(queries); });
}

SearchPageState::SearchPageState(QObject *parent) : QObject(parent)
{
    // The text depends on the result count, the loading flag and the search text. Comparing it
    // with the last one sends a signal only when the words really differ, however many of the
    // three have changed.
    const auto update = [this] {
        const QString text = emptyText();
        if (text == m_lastEmptyText)
            return;
        m_lastEmptyText = text;
        emit emptyTextChanged();
    };
    connect(&m_results, &VideoListModel::countChanged, this, update);
    connect(this, &SearchPageState::loadingChanged, this, update);
    connect(this, &SearchPageState::searchTextChanged, this, update);
    m_lastEmptyText = emptyText();
}

QString SearchPageState::emptyText() const
{
    if (m_isLoading || m_results.count() > 0)
        return {};
    return m_searchText.isEmpty() ? QStringLiteral("想看点什么呢？") : QStringLiteral("未找到相关视频");
}

void SearchPageState::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

void SearchPageState::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit loadingChanged();
}

void SearchPageState::edit(const QString &text)
{
    setSearchText(text);
    search(text);
}

void SearchPageState::useHistoryEntry(int index)
{
    const QStringList &queries = m_history.queries();
    if (index < 0 || index >= queries.size())
        return;
    // Copied out first, because a handler of searchTextChanged might change the history that the
    // reference points into.
    const QString query = queries[index];
    setSearchText(query);
    search(query);
}

void SearchPageState::openResult(const QString &videoId)
{
    // Not waited for: it runs up to its first wait, which already puts the query in the visible
    // list if the history is loaded, and the write goes on while the details open.
    saveHistory(m_searchText);
    Navigator::instance()->openDetail(videoId);
}

QCoro::Task<> SearchPageState::search(QString query)
{
    // Taken even for an empty query, so that clearing the text also makes a running search stale;
    // otherwise its results would appear under an empty search box.
    const LoadGuard::Ticket ticket = m_searches.begin();
    if (query.isEmpty()) {
        m_results.clear();
        setLoading(false);
        co_return;
    }
    setLoading(true);
    VideoListQuery request;
    request.page = 1;
    request.order = QStringLiteral("time");
    request.wd = query;
    try {
        QCoro::Task<ApiReply> pending = Api::requestVideoList(request);
        const ApiReply answer = co_await pending;
        if (!ticket)
            co_return;
        const json::object &reply = answer.body;
        // No "list" is the client's answer to any failure: keep what is shown.
        if (const json::value *list = member(reply, "list")) {
            // Caught below and logged, so a malformed list leaves the earlier results on screen.
            if (!list->is_array())
                throw std::runtime_error("\"list\" is not an array");
            // A server that sends thousands of titles for one page would
            // freeze the grid: the client has kept what was asked for.
            if (answer.listReceived > size_t(request.num))
                console::line(
                    QStringLiteral("Search: Reply held %1 titles, %2 asked for; the rest are dropped")
                        .arg(answer.listReceived)
                        .arg(request.num));
            m_results.setVideos(list->get_array());
        }
    } catch (const std::exception &error) {
        if (ticket)
            console::line(QStringLiteral("Search Error: ") + QString::fromUtf8(error.what()));
    }
    // A stale search leaves the loading flag to the newer one, which has set it for itself.
    if (!ticket)
        co_return;
    setLoading(false);
}

QCoro::Task<> SearchPageState::loadHistory()
{
    const LoadGuard::Ticket ticket = m_historyLoads.begin();
    QStringList stored = co_await store::loadSearchHistory();
    if (!ticket)
        co_return;
    // From here on saveHistory() writes directly. The waiting queries are taken out in the same
    // step, before the next wait, so none is added twice or left behind.
    m_historyLoaded = true;
    const QStringList pending = std::exchange(m_pendingQueries, {});
    QStringList queries = stored;
    // The waiting queries are added in the order they were made, and the list is shown before any
    // of them is written.
    for (const QString &query : pending)
        queries = store::withSearchQuery(queries, query);
    m_history.setQueries(queries);
    for (const QString &query : pending) {
        // Nothing of this object is touched once the writes are under way.
        stored = co_await store::addSearchQuery(stored, query);
    }
}

QCoro::Task<> SearchPageState::saveHistory(QString query)
{
    if (query.isEmpty())
        co_return;
    // Until the stored list is in, a save would build on an empty history and not on the stored
    // one, so the query waits for loadHistory().
    if (!m_historyLoaded) {
        m_pendingQueries.append(query);
        co_return;
    }
    // The visible list and the store both start from this same earlier list, so the query is added
    // once to each.
    const QStringList before = m_history.queries();
    m_history.setQueries(store::withSearchQuery(before, query));
    co_await store::addSearchQuery(before, query);
}

QCoro::Task<> SearchPageState::clearHistoryTask()
{
    // Hidden at once: a save that follows builds on the empty list.
    m_historyLoads.dropAll();
    // The dropped load will not set this flag, and without it later saves would only pile up in
    // m_pendingQueries.
    m_historyLoaded = true;
    m_pendingQueries.clear();
    m_history.setQueries({});
    co_await store::clearSearchHistory();
}

} // namespace orvanta
