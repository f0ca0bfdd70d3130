/*
 * Keeps the histories, resume positions, volume and settings as values under fixed keys of one
 * shared PreferencesStore. Plain functions such as withSearchQuery, withWatchRecord,
 * decodeWatchHistory and progressMark work on values alone; the coroutines around them open the
 * store, read or write one key and wait for the result. Most of these go through withStore, which
 * turns an exception into a console line and a fallback value, while loadProgress and loadVolume
 * open the store directly, so an exception reaches their caller. The watch history is a single
 * JSON text, so saving one record rewrites the whole text.
 */
#include "persisted_keys.h"

#include "catalogue/fields.h"
#include "preferences_store.h"

#include "catalogue/records.h"
#include "core/console.h"

#include <algorithm>
#include <cmath>

namespace orvanta::store {

namespace {

// Fraction dropped; NaN, negative times and times no qint64 holds count as 0.
qint64 wholeSeconds(double seconds)
{
    // The comparison is false for NaN as well, so only positive values reach truncatedInteger:
    // 12.9 gives 12, -3.5 gives 0.
    return seconds > 0 ? truncatedInteger(seconds).value_or(0) : 0;
}

// Positions are written as integers; a number of another form still counts.
qint64 storedSeconds(const json::object &record, std::string_view key)
{
    const json::value *value = member(record, key);
    if (!value)
        return 0;
    // A double goes the same way as a live position, so a stored 65.7 reads as 65.
    if (value->is_double())
        return wholeSeconds(value->get_double());
    return integerOf(*value).value_or(0);
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Runs one step on the opened store. A store that will not open, or a step
// that throws, is reported under the step's console prefix and gives the fallback.
template <typename T, typename Step>
QCoro::Task<T> withStore(QString errorPrefix, T fallback, Step step)
{
    // Both awaits stand inside the try block, so an exception from opening the store and one from
    // the step end in the same handler.
    try {
        PreferencesStore *store = co_await PreferencesStore::open();
        // The step is a parameter held by value, so the lambda and its captures live in this
        // coroutine's frame while the step's own coroutine is suspended. Returning the step's task
        // without awaiting it here would let its exceptions pass the handler.
        co_return co_await step(*store);
    } catch (const std::exception &e) {
        console::line(errorPrefix + errorText(e));
    }
    co_return fallback;
}

const QString kSearchHistoryError = QStringLiteral("Search History Error: ");

} // namespace

// The key functions return names under which data is already stored; after a change of name the
// old entry would no longer be found.
QString searchHistoryKey()
{
    return QStringLiteral("search_history");
}

QString watchHistoryKey()
{
    return QStringLiteral("watch_history");
}

QStringList withSearchQuery(QStringList history, const QString &query)
{
    if (query.isEmpty())
        return history;
    // Removing one match is enough because the list holds no duplicates. The comparison is
    // case-sensitive, so "Qt" and "qt" are two entries. With "b" added, the list a, b, c becomes
    // b, a, c.
    history.removeOne(query);
    history.prepend(query);
    // A loop, since the list passed in may be more than one entry over the limit.
    while (history.size() > kSearchHistoryLimit)
        history.removeLast();
    return history;
}

QCoro::Task<QStringList> loadSearchHistory()
{
    co_return co_await withStore(kSearchHistoryError, QStringList(),
                                 [](PreferencesStore &store) -> QCoro::Task<QStringList> {
                                     co_return store.readTextList(searchHistoryKey()).value_or(QStringList());
                                 });
}

QCoro::Task<QStringList> addSearchQuery(QStringList history, QString query)
{
    // Returns before the store is opened, so an empty query causes no write.
    if (query.isEmpty())
        co_return history;
    const QStringList updated = withSearchQuery(std::move(history), query);
    // The result of the write is dropped on purpose of the return below: the caller gets the new
    // list even if it could not be stored, and withStore reports an exception. The lambda may
    // refer to the list because this frame waits until the write is done.
    co_await withStore(kSearchHistoryError, false, [&updated](PreferencesStore &store) -> QCoro::Task<bool> {
        co_return co_await store.writeTextList(searchHistoryKey(), updated);
    });
    co_return updated;
}

QCoro::Task<bool> clearSearchHistory()
{
    co_return co_await withStore(kSearchHistoryError, false, [](PreferencesStore &store) -> QCoro::Task<bool> {
        co_return co_await store.remove(searchHistoryKey());
    });
}

Record makeWatchRecord(const Record &video, const PlaybackSnapshot &moment)
{
    Record record;
    // These assignments and the ones below set the member order of the stored text, so a new
    // member belongs where it should appear there.
    for (const std::string_view key : {fields::vodId, fields::vodName, fields::vodPic, fields::vodRemarks}) {
        const json::value *value = member(video, key);
        record[key] = value ? *value : json::value(nullptr);
    }
    // Must stay an integer: decodeWatchHistory takes a time of any other JSON kind as missing.
    record["time"] = std::int64_t(moment.timeMs);
    // Stored as whole seconds, so 65.9 becomes 65; an unknown length stays 0 and gives no watched
    // fraction later.
    record["position"] = std::int64_t(wholeSeconds(moment.positionSeconds));
    record["duration"] = std::int64_t(wholeSeconds(moment.durationSeconds));
    record["source_index"] = moment.sourceIndex;
    record["episode_index"] = moment.episodeIndex;
    record["episode_name"] = toStd(moment.episodeName);
    return record;
}

std::optional<std::string> withWatchRecord(const QString &stored, const Record &record, QString &error)
{
    const std::string text = toStd(stored);
    boost::system::error_code parseError;
    const json::value parsed = parseJson(text, parseError);
    if (parseError) {
        error = QStringLiteral("the stored watch history is not JSON (%1)").arg(QString::fromStdString(parseError.message()));
        return std::nullopt;
    }
    if (!parsed.is_array()) {
        error = QStringLiteral("the stored watch history is not a JSON array");
        return std::nullopt;
    }
    const json::array &history = parsed.get_array();
    // Kept records are copied as they were saved: parsing one again would
    // turn a number no double holds (a 30-digit id) into another number.
    const std::vector<RawItem> raw = rawItems(text);
    // The raw texts are matched to the parsed elements by index, which holds only when both lists
    // have the same length. Otherwise the parsed elements are written out again.
    const bool haveRaw = raw.size() == history.size();
    const QString videoId = videoIdOf(record);
    std::string updated;
    updated.reserve(text.size() + 512);
    updated += '[';
    updated += orvanta::serialize(record);
    // The new record counts as the first, so with a limit of 50 at most 49 older ones follow.
    int count = 1;
    for (size_t i = 0; i < history.size() && count < kWatchHistoryLimit; ++i) {
        const json::value &element = history[i];
        // The title's older record is skipped without being counted. With 50 stored records, a
        // title already among them leaves the other 49 in place, while a new title pushes out the
        // last one. Elements that are not objects have no id to compare and are kept.
        if (element.is_object() && videoIdOf(element.get_object()) == videoId)
            continue;
        updated += ',';
        if (haveRaw)
            updated += raw[i].text;
        else
            updated += orvanta::serialize(element);
        ++count;
    }
    updated += ']';
    return updated;
}

QCoro::Task<bool> saveWatchHistory(std::optional<Record> video, PlaybackSnapshot moment)
{
    if (!video)
        co_return false;
    const QString errorPrefix = QStringLiteral("Save History Error: ");
    // The lambda captures by reference; the parameters and the prefix live in this coroutine's
    // frame, which waits for the step to finish.
    co_return co_await withStore(errorPrefix, false, [&](PreferencesStore &store) -> QCoro::Task<bool> {
        // From here to the write nothing suspends, so overlapping saves each
        // see the one before them.
        const QString stored = store.readText(watchHistoryKey()).value_or(QStringLiteral("[]"));
        QString error;
        const std::optional<std::string> updated = withWatchRecord(stored, makeWatchRecord(*video, moment), error);
        // Returns before writeText, so a stored text that could not be understood is left as it
        // is.
        if (!updated) {
            console::line(errorPrefix + error);
            co_return false;
        }
        co_return co_await store.writeText(watchHistoryKey(), toQString(*updated));
    });
}

double WatchEntry::watchedFraction() const
{
    // An unknown length of 0 would otherwise be a division by zero. Position 30 of 120 gives 0.25.
    return duration > 0 ? double(position) / double(duration) : 0.0;
}

DecodedWatchHistory decodeWatchHistory(const QString &stored)
{
    DecodedWatchHistory out;
    boost::system::error_code error;
    const json::value parsed = parseJson(stored, error);
    // Text that does not parse and JSON that is no array give the same result: no entries and
    // isArray false.
    if (error || !parsed.is_array())
        return out;
    out.isArray = true;
    for (const json::value &element : parsed.get_array()) {
        if (!element.is_object()) {
            ++out.skipped;
            continue;
        }
        const json::object &record = element.get_object();
        const json::value *time = member(record, "time");
        // The kind is checked before integerOf is asked, so a time written as 5.0 counts as
        // missing although it is a whole number.
        const std::optional<qint64> timeMs =
            time && (time->is_int64() || time->is_uint64()) ? integerOf(*time) : std::nullopt;
        WatchEntry entry;
        entry.videoId = videoIdOf(record);
        entry.name = textOf(record, fields::vodName);
        // Only a text is a picture address; a number must not become one.
        if (const json::value *pic = member(record, fields::vodPic); pic && pic->is_string())
            entry.pic = textOf(*pic);
        else if (pic && !pic->is_null())
            entry.picNotText = textOf(*pic);
        entry.remarks = textOf(record, fields::vodRemarks);
        entry.episodeName = textOf(record, "episode_name");
        // Shown with an empty time line rather than hidden: the rest of it still reads.
        entry.timeMs = timeMs.value_or(0);
        entry.hasTime = timeMs.has_value();
        // Such a record is counted but still appended, unlike the skipped elements above.
        out.untimed += entry.hasTime ? 0 : 1;
        entry.position = storedSeconds(record, "position");
        entry.duration = storedSeconds(record, "duration");
        entry.sourceIndex = int(integerOf(record, "source_index").value_or(0));
        entry.episodeIndex = int(integerOf(record, "episode_index").value_or(0));
        out.entries.append(std::move(entry));
    }
    return out;
}

QCoro::Task<QList<WatchEntry>> loadWatchHistory()
{
    const QString errorPrefix = QStringLiteral("Load History Error: ");
    using Entries = QList<WatchEntry>;
    co_return co_await withStore(errorPrefix, Entries(), [&](PreferencesStore &store) -> QCoro::Task<Entries> {
        // A missing key is read as an empty array, so a first run gives an empty list and no
        // console line.
        const DecodedWatchHistory decoded =
            decodeWatchHistory(store.readText(watchHistoryKey()).value_or(QStringLiteral("[]")));
        if (!decoded.isArray)
            console::line(errorPrefix + QStringLiteral("the stored watch history is not a JSON array"));
        if (decoded.skipped > 0)
            console::line(errorPrefix + QStringLiteral("skipped %1 elements that are not records").arg(decoded.skipped));
        if (decoded.untimed > 0)
            console::line(errorPrefix
                          + QStringLiteral("%1 records without an integer \"time\"").arg(decoded.untimed));
        co_return decoded.entries;
    });
}

QCoro::Task<bool> clearWatchHistory()
{
    const QString errorPrefix = QStringLiteral("Clear History Error: ");
    co_return co_await withStore(errorPrefix, false, [&](PreferencesStore &store) -> QCoro::Task<bool> {
        // Read before the removal, because afterwards the store may no longer have the text to put
        // back.
        const std::optional<QString> before = store.readText(watchHistoryKey());
        if (co_await store.remove(watchHistoryKey()))
            co_return true;
        // The file still holds the history, so memory must too: a later
        // write would otherwise drop it from the file behind the user's back.
        if (before)
            co_await store.writeText(watchHistoryKey(), *before);
        console::line(errorPrefix + QStringLiteral("the preferences file could not be written"));
        co_return false;
    });
}

// Id "42" with source 0 and episode 3 gives "progress_42_0_3". Loading and saving must use the
// same three values to meet at one key.
QString progressKey(const QString &videoId, int sourceIndex, int episodeIndex)
{
    // Concatenated, not arg(): an id holding "%2" must stay as it is.
    return QStringLiteral("progress_") + videoId + QLatin1Char('_') + QString::number(sourceIndex) + QLatin1Char('_')
           + QString::number(episodeIndex);
}

std::optional<qint64> progressMark(double positionSeconds)
{
    // The fraction goes first, so 10.1 and 10.9 both give 10 and a caller can get the same mark
    // several times in a row. 5.0 fails the first test below, 12.0 the second.
    const qint64 seconds = wholeSeconds(positionSeconds);
    if (seconds > 5 && seconds % 5 == 0)
        return seconds;
    return std::nullopt;
}

QCoro::Task<qint64> loadProgress(QString key)
{
    PreferencesStore *store = co_await PreferencesStore::open();
    // The 0 stands only for a missing key; exceptions are not caught here.
    co_return store->readInt(key).value_or(0);
}

QString volumeKey()
{
    return QStringLiteral("volume");
}

QCoro::Task<std::optional<int>> loadVolume()
{
    PreferencesStore *store = co_await PreferencesStore::open();
    const std::optional<qint64> stored = store->readInt(volumeKey());
    // Kept apart from a stored 0, which is a real volume the user can have chosen.
    if (!stored)
        co_return std::nullopt;
    // Clamped as a qint64 before it is narrowed: 4294967376 gives 100, where narrowing first would
    // wrap it to 80.
    co_return int(std::clamp<qint64>(*stored, 0, 100));
}

QCoro::Task<bool> saveVolume(int volume)
{
    // The volume is written as given; the range is applied when loadVolume reads it.
    co_return co_await withStore(QStringLiteral("Volume Write Error: "), false,
                                 [volume](PreferencesStore &store) -> QCoro::Task<bool> {
                                     co_return co_await store.writeInt(volumeKey(), volume);
                                 });
}

QCoro::Task<bool> saveProgress(QString key, qint64 seconds)
{
    co_return co_await withStore(QStringLiteral("Save Progress Error: "), false,
                                 [&key, seconds](PreferencesStore &store) -> QCoro::Task<bool> {
                                     co_return co_await store.writeInt(key, seconds);
                                 });
}

QString apiBaseKey()
{
    return QStringLiteral("api_base");
}

QCoro::Task<bool> saveApiBase(QString base)
{
    co_return co_await withStore(QStringLiteral("Settings Write Error: "), false,
                                 [&base](PreferencesStore &store) -> QCoro::Task<bool> {
                                     // An empty address is never stored as a text, so a missing
                                     // key is the one form of "not chosen" that this function
                                     // writes.
                                     if (base.isEmpty())
                                         co_return co_await store.remove(apiBaseKey());
                                     co_return co_await store.writeText(apiBaseKey(), base);
                                 });
}

QString autoNextKey()
{
    return QStringLiteral("auto_next");
}

QCoro::Task<bool> loadAutoNext()
{
    co_return co_await withStore(QStringLiteral("Settings Read Error: "), false,
                                 [](PreferencesStore &store) -> QCoro::Task<bool> {
                                     // Any integer other than 0 counts as on, although only 1 and
                                     // 0 are written.
                                     co_return store.readInt(autoNextKey()).value_or(0) != 0;
                                 });
}

QCoro::Task<bool> saveAutoNext(bool on)
{
    co_return co_await withStore(QStringLiteral("Settings Write Error: "), false,
                                 [on](PreferencesStore &store) -> QCoro::Task<bool> {
                                     co_return co_await store.writeInt(autoNextKey(), on ? 1 : 0);
                                 });
}

} // namespace orvanta::store
