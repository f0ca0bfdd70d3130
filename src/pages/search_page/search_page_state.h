#pragma once

#include "core/load_guard.h"
#include "widgets/list_model_base.h"
#include "widgets/video_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace orvanta {

// Past queries, most recent first, shown as typed.
class SearchHistoryModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The history comes from the search screen's state")

public:
    enum Role { QueryRole = Qt::UserRole + 1 };

    explicit SearchHistoryModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setQueries(QStringList queries);
    const QStringList &queries() const { return m_queries; }

private:
    QStringList m_queries;
};

// The search screen's state: the search text, the results of the newest
// search, and the search history.
//
// Every search takes a ticket: only the reply to the newest one is shown and
// ends the loading state, so an older reply that arrives late is dropped.
// The history is changed in memory at once and then written, so quick saves
// build on each other; saves made before the stored history was read are
// applied to it once it has been.
class SearchPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(VideoListModel *results READ results CONSTANT)
    Q_PROPERTY(SearchHistoryModel *history READ history CONSTANT)
    // What the results area says when there is nothing to show; empty while
    // loading or when there are results.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)

public:
    explicit SearchPageState(QObject *parent = nullptr);

    QString searchText() const { return m_searchText; }
    bool isLoading() const { return m_isLoading; }
    VideoListModel *results() { return &m_results; }
    SearchHistoryModel *history() { return &m_history; }
    QString emptyText() const;

    // The user changed the text: search for it at once.
    Q_INVOKABLE void edit(const QString &text);
    // Enter in the field: store the text; no further search.
    Q_INVOKABLE void submit(const QString &text) { saveHistory(text); }
    // A history entry: its query becomes the text and is searched for; the
    // history keeps its order.
    Q_INVOKABLE void useHistoryEntry(int index);
    // A result card: the text goes into the history, then the details open.
    Q_INVOKABLE void openResult(const QString &videoId);
    Q_INVOKABLE void clearHistory() { clearHistoryTask(); }

    QCoro::Task<> search(QString query);
    QCoro::Task<> loadHistory();
    QCoro::Task<> saveHistory(QString query);
    QCoro::Task<> clearHistoryTask();

    void classBegin() override {}
    void componentComplete() override { loadHistory(); }

signals:
    void searchTextChanged();
    void loadingChanged();
    void emptyTextChanged();

private:
    void setSearchText(const QString &text);
    void setLoading(bool loading);

    QString m_searchText;
    bool m_isLoading = false;
    VideoListModel m_results;
    SearchHistoryModel m_history;
    bool m_historyLoaded = false;
    QStringList m_pendingQueries;
    LoadGuard m_searches;
    LoadGuard m_historyLoads;
    QString m_lastEmptyText;
};

} // namespace orvanta
