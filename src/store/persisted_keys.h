#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Everything the program keeps between runs, in its stored form: the search
// history, the watch history, one resume position per episode and the
// player's volume.
namespace orvanta::store {

inline constexpr int kSearchHistoryLimit = 10;
inline constexpr int kWatchHistoryLimit = 50;

QString searchHistoryKey();
QString watchHistoryKey();

// ---- Search history: most recent first, no duplicates, texts as typed.

// The list with the query moved or added to the front; an empty query changes nothing.
QStringList withSearchQuery(QStringList history, const QString &query);

// The stored history; empty when there is none.
QCoro::Task<QStringList> loadSearchHistory();
// Adds the query to the caller's list, stores the result, waits for the
// write and returns the new list.
QCoro::Task<QStringList> addSearchQuery(QStringList history, QString query);
QCoro::Task<bool> clearSearchHistory();

// ---- Watch history: one compact JSON array of records, newest first.

// What the player knows at the moment of saving.
struct PlaybackSnapshot
{
    qint64 timeMs = QDateTime::currentMSecsSinceEpoch();
    double positionSeconds = 0;
    double durationSeconds = 0; // 0 while the length is unknown
    int sourceIndex = 0;
    int episodeIndex = 0;
    QString episodeName; // empty when the source has no such episode
};

// The record in its stored member order; the title's members keep the JSON
// types the catalogue sent, missing ones become null.
Record makeWatchRecord(const Record &video, const PlaybackSnapshot &moment);

// The stored text with the record in front, its title's older record removed
// and the list cut to kWatchHistoryLimit; the records kept are copied as text. None, with the reason in `error`,
// when the stored text is not a JSON array: it must stay as it is.
std::optional<std::string> withWatchRecord(const QString &stored, const Record &record, QString &error);

// Saves a record for the title; false (with a console line) when the title
// is not loaded, the stored history is not a JSON array or the write failed.
QCoro::Task<bool> saveWatchHistory(std::optional<Record> video, PlaybackSnapshot moment);

struct WatchEntry
{
    QString videoId;
    QString name;
    QString pic;        // "vod_pic" when it is a text
    QString picNotText; // "vod_pic" written out when it is anything else but null
    QString remarks;
    QString episodeName;
    qint64 timeMs = 0;
    bool hasTime = true; // false when "time" is missing or not an integer
    qint64 position = 0;
    qint64 duration = 0;
    int sourceIndex = 0;
    int episodeIndex = 0;

    // Not clamped: a position past the stored length gives more than 1.
    double watchedFraction() const;
};

struct DecodedWatchHistory
{
    QList<WatchEntry> entries;
    bool isArray = false;
    int skipped = 0; // elements that are not records
    int untimed = 0; // records kept without an integer "time"
};
DecodedWatchHistory decodeWatchHistory(const QString &stored);

// The stored history in stored order; empty (with a console line) when the
// stored text is not a JSON array.
QCoro::Task<QList<WatchEntry>> loadWatchHistory();
// False when the file could not be written: the history is kept then, in
// memory as on disk.
QCoro::Task<bool> clearWatchHistory();

// ---- Resume positions, in whole seconds; never removed.

QString progressKey(const QString &videoId, int sourceIndex, int episodeIndex);

// The whole second to store for a reported position, or none: only seconds
// above 5 that are a multiple of 5 are stored, so 10 is the first.
std::optional<qint64> progressMark(double positionSeconds);

// The stored position, 0 when there is none. Throws when the store cannot be
// opened or the key holds another type; the player reports both.
QCoro::Task<qint64> loadProgress(QString key);
QCoro::Task<bool> saveProgress(QString key, qint64 seconds);

// ---- The player's volume, 0 to 100, kept for the next player.

QString volumeKey();
// The stored volume within 0 to 100, none when none is stored. Throws
// when the store cannot be opened.
QCoro::Task<std::optional<int>> loadVolume();
QCoro::Task<bool> saveVolume(int volume);

// ---- Settings.

// The catalogue address the user chose, as Api::normaliseBaseAddress keeps it.
QString apiBaseKey();
// An empty one removes the key: the built-in address again.
QCoro::Task<bool> saveApiBase(QString base);
// Whether the next episode starts by itself when one ends: 1 or 0.
QString autoNextKey();
// False when none is stored, the store cannot be opened or the key holds
// another type (with a console line).
QCoro::Task<bool> loadAutoNext();
QCoro::Task<bool> saveAutoNext(bool on);

} // namespace orvanta::store
