#pragma once

#include "preferences_file.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orvanta::store {

// A key read with the operation of another type. Every key is stored under one
// type only, so this is a programming error or a hand-edited file.
class PreferenceTypeError : public std::runtime_error
{
public:
    PreferenceTypeError(const QString &key, const QString &wanted, const QString &stored);
    const QString &key() const { return m_key; }

private:
    QString m_key;
};

// The store could not be set up at all (no folder to keep the file in).
class PreferencesOpenError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
struct Channel;
struct Opening;
using Value = PreferenceValue;
} // namespace detail

// The per-user key-value store: one JSON object in one file, every key on disk
// carrying kKeyPrefix. Reads are served from memory on the UI thread. A write
// changes memory at once; one background thread writes the whole file
// atomically (QSaveFile), merging the writes that arrive meanwhile, and each
// write's task completes once a file holding its value is on disk.
class PreferencesStore final
{
public:
    static constexpr auto kFileName = PreferencesFile::kFileName;
    static constexpr auto kKeyPrefix = PreferencesFile::kKeyPrefix;

    // The one store of the process; the first open loads the file. Throws
    // PreferencesOpenError when no folder was set or it cannot be created; a
    // failed open is not remembered, the next one tries again.
    static QCoro::Task<PreferencesStore *> open();

    // Where the next first open keeps the file; start-up sets it.
    static void setFolder(const QString &folder);
    static QString folder();

    // Finishes the pending disk writes, completes their tasks and forgets the
    // shared store; the next open loads the file again. Called when the
    // application quits; tests use it to reopen from disk.
    static void closeShared();

    ~PreferencesStore();
    PreferencesStore(const PreferencesStore &) = delete;
    PreferencesStore &operator=(const PreferencesStore &) = delete;

    // None when the key is absent; PreferenceTypeError when it holds another type.
    std::optional<QString> readText(const QString &key) const;
    std::optional<QStringList> readTextList(const QString &key) const;
    std::optional<qint64> readInt(const QString &key) const;

    // True once a file holding the value is on disk; false when that disk
    // write failed (memory keeps the new value either way). Safe to drop
    // without awaiting.
    QCoro::Task<bool> writeText(const QString &key, const QString &value);
    QCoro::Task<bool> writeTextList(const QString &key, const QStringList &value);
    QCoro::Task<bool> writeInt(const QString &key, qint64 value);
    QCoro::Task<bool> remove(const QString &key);

    QString filePath() const;

    struct DiskStats
    {
        qint64 writes = 0;
        qint64 bytes = 0;
        qint64 failures = 0;
    };
    DiskStats diskStats() const;

    // The writer leaves at least this long between two disk writes so that a
    // burst of writes costs one file rewrite; the first write after a quiet
    // spell goes out at once.
    void setMinimumWriteInterval(std::chrono::milliseconds interval);
    static constexpr std::chrono::milliseconds kDefaultWriteInterval{250};

private:
    struct Waiter
    {
        quint64 ticket;
        std::coroutine_handle<> handle;
        bool *result;
        bool settled = false;
    };
    class WriteAwaiter;
    class OpeningAwaiter;

    explicit PreferencesStore(const QString &folder);
    QCoro::Task<bool> commit(QString key, std::optional<detail::Value> value);
    const detail::Value *find(const QString &key) const;
    void finishOpening(PreferencesFile::Contents &loaded);
    void onWriterEvent();
    void settle(quint64 ticket, bool ok);
    void resumeSettled();
    void stopWriter();

    QString m_folder;
    QHash<QString, detail::Value> m_values;
    std::shared_ptr<detail::Channel> m_channel;
    std::thread m_writer;
    std::shared_ptr<detail::Opening> m_opening; // set while the first load runs
    std::deque<Waiter> m_waiters; // in ticket order: a caller awaits right after taking its ticket
    bool m_closing = false;
};

} // namespace orvanta::store
