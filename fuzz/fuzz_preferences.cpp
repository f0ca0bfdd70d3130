// The preferences file through the real store: the input is what the user
// has on disk. Open it, change two keys, close, and look at the file again:
// whatever the file held must still be there (or, if it was no JSON object,
// have been moved aside byte for byte), and the changes must be on disk.

#include "support.h"

#include "core/json.h"
#include "store/preferences_store.h"
#include "support/run_task.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace orvanta;
using orvanta::fuzz::bytesOf;
using orvanta::test::runTask;
using orvanta::store::PreferencesStore;
using orvanta::store::PreferenceTypeError;

namespace {

const QString kProgressKey = QStringLiteral("progress_42_0_3");
const QString kHistoryKey = QStringLiteral("search_history");
const QStringList kHistory{QStringLiteral("三体"), QStringLiteral(" spaced "), QStringLiteral("quote \" \\")};
constexpr qint64 kProgress = 65;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string onDisk(const QString &key)
{
    return PreferencesStore::kKeyPrefix + toStd(key);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), path);
    return file.readAll();
}

json::object parseObject(const QByteArray &bytes)
{
    boost::system::error_code error;
    json::value value = parseJson(std::string_view(bytes.constData(), size_t(bytes.size())), error);
    FUZZ_CHECK(!error && value.is_object(), QString::fromUtf8(bytes));
    return std::move(value.get_object());
}

// What each read gives for a value the file holds: one read returns it, the
// others refuse; a value no read returns makes all three refuse.
void checkReads(const PreferencesStore &store, const QString &key, const json::value &value)
{
    std::optional<QString> text;
    std::optional<QStringList> list;
    std::optional<qint64> number;
    int refused = 0;
    try {
        text = store.readText(key);
    } catch (const PreferenceTypeError &) {
        ++refused;
    }
    try {
        list = store.readTextList(key);
    } catch (const PreferenceTypeError &) {
        ++refused;
    }
    try {
        number = store.readInt(key);
    } catch (const PreferenceTypeError &) {
        ++refused;
    }

    if (value.is_string()) {
        FUZZ_CHECK(refused == 2 && text == toQString(value.get_string()), key);
    } else if (value.is_int64()) {
        FUZZ_CHECK(refused == 2 && number == value.get_int64(), key);
    } else if (value.is_uint64() && value.get_uint64() <= quint64(std::numeric_limits<qint64>::max())) {
        FUZZ_CHECK(refused == 2 && number == qint64(value.get_uint64()), key);
    } else if (value.is_double() && std::isfinite(value.get_double())
               && value.get_double() == std::trunc(value.get_double())
               && std::abs(value.get_double()) <= 9007199254740992.0) {
        FUZZ_CHECK(refused == 2 && number && double(*number) == value.get_double(), key);
    } else if (value.is_array()) {
        bool allText = true;
        for (const json::value &item : value.get_array())
            allText = allText && item.is_string();
        if (allText) {
            FUZZ_CHECK(refused == 2 && list && list->size() == qsizetype(value.get_array().size()), key);
            for (qsizetype i = 0; i < list->size(); ++i)
                FUZZ_CHECK(list->at(i) == toQString(value.get_array()[size_t(i)].get_string()), key);
        } else {
            FUZZ_CHECK(refused == 3, key);
        }
    } else {
        FUZZ_CHECK(refused == 3, key);
    }
}

void checkOurReads(const PreferencesStore &store)
{
    FUZZ_CHECK(store.readInt(kProgressKey) == kProgress);
    FUZZ_CHECK(store.readTextList(kHistoryKey) == kHistory);
}

bool isOurs(std::string_view key)
{
    return key == onDisk(kProgressKey) || key == onDisk(kHistoryKey);
}

QStringList asideFiles(const QDir &dir)
{
    return dir.entryList({QStringLiteral("preferences.json.corrupt-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input = bytesOf(data, size);
    QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    const QDir dir(folder.path());
    const QString path = dir.filePath(QString::fromLatin1(PreferencesStore::kFileName));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        FUZZ_CHECK(file.write(input.data(), qint64(input.size())) == qint64(input.size()));
    }

    // What the file holds, read the way the store reads it.
    std::string_view text = input;
    if (text.starts_with(kBom))
        text.remove_prefix(kBom.size());
    boost::system::error_code error;
    json::value before = parseJson(text, error);
    const bool usable = !error && before.is_object();

    PreferencesStore::setFolder(folder.path());
    PreferencesStore *store = runTask(PreferencesStore::open());
    FUZZ_CHECK(store);
    if (usable) {
        for (const auto &m : before.get_object())
            if (m.key().starts_with(PreferencesStore::kKeyPrefix))
                checkReads(*store, toQString(m.key().substr(std::string_view(PreferencesStore::kKeyPrefix).size())),
                           m.value());
    }

    // Both writes are in flight when the store closes: closing must still
    // put them on disk and complete their tasks.
    QCoro::Task<bool> progress = store->writeInt(kProgressKey, kProgress);
    QCoro::Task<bool> history = store->writeTextList(kHistoryKey, kHistory);
    checkOurReads(*store);
    PreferencesStore::closeShared();
    FUZZ_CHECK(runTask(std::move(progress)));
    FUZZ_CHECK(runTask(std::move(history)));

    const json::object after = parseObject(readFile(path));
    FUZZ_CHECK(after.if_contains(onDisk(kProgressKey)) && *after.if_contains(onDisk(kProgressKey)) == kProgress);
    json::array expectedHistory;
    for (const QString &query : kHistory)
        expectedHistory.emplace_back(json::string(toStd(query)));
    FUZZ_CHECK(after.if_contains(onDisk(kHistoryKey)) && *after.if_contains(onDisk(kHistoryKey)) == expectedHistory);

    const QStringList aside = asideFiles(dir);
    if (usable) {
        FUZZ_CHECK(aside.isEmpty(), aside.join(u' '));
        // Every member the file held is still there, in its place, with its
        // value; nothing else came in.
        std::vector<std::string_view> keptOrder;
        for (const auto &m : before.get_object()) {
            if (isOurs(m.key()))
                continue;
            const json::value *now = after.if_contains(m.key());
            FUZZ_CHECK(now && fuzz::sameJson(m.value(), *now), toQString(m.key()));
            keptOrder.push_back(m.key());
        }
        std::vector<std::string_view> afterOrder;
        for (const auto &m : after)
            if (!isOurs(m.key()))
                afterOrder.push_back(m.key());
        FUZZ_CHECK(afterOrder == keptOrder);
    } else {
        // Never overwritten: the old bytes sit beside the new file, untouched.
        FUZZ_CHECK(aside.size() == 1, aside.join(u' '));
        const QByteArray kept = readFile(dir.filePath(aside.front()));
        FUZZ_CHECK(std::string_view(kept.constData(), size_t(kept.size())) == input);
        FUZZ_CHECK(after.size() == 2);
    }

    // A second run of the program reads back what the first one left.
    store = runTask(PreferencesStore::open());
    checkOurReads(*store);
    for (const auto &m : after)
        if (m.key().starts_with(PreferencesStore::kKeyPrefix) && !isOurs(m.key()))
            checkReads(*store, toQString(m.key().substr(std::string_view(PreferencesStore::kKeyPrefix).size())),
                       m.value());
    PreferencesStore::closeShared();
    FUZZ_CHECK(asideFiles(dir).size() == aside.size());
    PreferencesStore::setFolder({});
    return 0;
}
