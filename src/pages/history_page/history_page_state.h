#pragma once

#include "core/load_guard.h"
#include "store/persisted_keys.h"
#include "widgets/history_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace orvanta {

// The watch-history screen: reads the stored history when created and again
// whenever a detail screen it opened closes, and clears it on request.
class HistoryPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(HistoryListModel *records READ records CONSTANT)
    // Something is stored, shown or not: a history that cannot be read can
    // still be cleared, and only by the user.
    Q_PROPERTY(bool canClear READ canClear NOTIFY canClearChanged)

public:
    explicit HistoryPageState(QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool canClear() const { return m_canClear; }
    HistoryListModel *records() { return &m_records; }

    // Reads the history again; a reload keeps the old cards (no spinner)
    // until the new list replaces them.
    QCoro::Task<> loadHistory();
    Q_INVOKABLE void reload();
    QCoro::Task<> clearHistory();
    Q_INVOKABLE void clear();
    Q_INVOKABLE bool openRecord(int row);

    static QString formatTime(qint64 msSinceEpoch) { return HistoryListModel::formatTime(msSinceEpoch); }
    static double progressOf(const store::WatchEntry &entry) { return HistoryListModel::progressOf(entry); }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void isLoadingChanged();
    void canClearChanged();
    // A reload (not the first load) has replaced the cards.
    void reloaded();

private:
    HistoryListModel m_records;
    bool m_isLoading = true;
    bool m_canClear = false;
    void setCanClear(bool canClear);
    LoadGuard m_loads;
};

} // namespace orvanta
