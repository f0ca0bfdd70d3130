/*
 * Checks the preferences store from two sides: through its own reads and writes, and through the
 * JSON file it leaves on disk, which is parsed here separately. Calls to the store leave out the
 * "orvanta." prefix that its members carry in the file. The store is shared, so a test that needs
 * a restart calls closeShared() and opens again, which makes the next read depend on what was
 * saved. Store operations are coroutines, and runTask turns them into plain results. Files and
 * folders that stand for an earlier state are put in place before the first open.
 */
#include "store/preferences_store.h"

#include "core/json.h"
#include "support/file_bytes.h"
#include "support/console_capture.h"
#include "support/run_task.h"
#include "support/scratch_preferences.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace orvanta;
using namespace orvanta::store;
using orvanta::test::ConsoleCapture;
using orvanta::test::runTask;

namespace {

// Opening again before closeShared() gives the same object, so tests call this freely instead of
// passing a pointer around. A PreferencesOpenError passes through to the caller, which
// failedOpenIsNotRemembered relies on.
PreferencesStore *openStore()
{
    return runTask(PreferencesStore::open());
}


// Contents that do not parse, or whose top level is not an object, give an empty object. A check
// that a member is absent therefore also passes on a damaged file, so tests pair it with a check
// on a member that should be there or on the raw bytes.
json::object parseFile(const QString &path)
{
    const QByteArray bytes = test::readFile(path);
    boost::system::error_code error;
    // The view borrows the bytes without copying them, so the array must stay alive through this
    // call.
    json::value value = parseJson(std::string_view(bytes.constData(), size_t(bytes.size())), error);
    if (error || !value.is_object())
        return {};
    return value.get_object();
}

// Member of the file as compact JSON, or empty when absent.
QByteArray storedJson(const QString &path, const QString &key)
{
    const json::object file = parseFile(path);
    // The prefix is added here: key "a" looks up the member "orvanta.a".
    const json::value *value = file.if_contains(toStd(QStringLiteral("orvanta.") + key));
    // Serialising keeps the JSON type visible: the text 65 comes back as "65" with its quotes, the
    // integer as bare 65.
    return value ? QByteArray::fromStdString(json::serialize(*value)) : QByteArray();
}

// Runs one write to completion and passes on whether the store reported it as saved. A kind other
// than text, list or int falls through to a removal, so data rows must spell the kind exactly.
bool write(PreferencesStore *store, const QString &kind, const QString &key, const QVariant &value)
{
    if (kind == QLatin1String("text"))
        return runTask(store->writeText(key, value.toString()));
    if (kind == QLatin1String("list"))
        return runTask(store->writeTextList(key, value.toStringList()));
    if (kind == QLatin1String("int"))
        return runTask(store->writeInt(key, value.toLongLong()));
    return runTask(store->remove(key));
}

// What a read gives as a QVariant; "absent" or "type error" as text markers.
QVariant read(PreferencesStore *store, const QString &kind, const QString &key)
{
    try {
        if (kind == QLatin1String("text")) {
            const auto v = store->readText(key);
            return v ? QVariant(*v) : QVariant(QStringLiteral("<absent>"));
        }
        if (kind == QLatin1String("list")) {
            const auto v = store->readTextList(key);
            return v ? QVariant(*v) : QVariant(QStringLiteral("<absent>"));
        }
        // Whatever is neither text nor list is read as an integer.
        const auto v = store->readInt(key);
        return v ? QVariant(*v) : QVariant(QStringLiteral("<absent>"));
    } catch (const PreferenceTypeError &) {
        // The marker is a plain string, so a data row can list an expected error in the same
        // column as an expected value.
        return QStringLiteral("<type error>");
    }
}

} // namespace

class TestPreferencesStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ScratchPreferences> m_prefs;
    // Asks the current scratch object each time, because init() replaces it; valid only between
    // init() and cleanup().
    QString filePath() const { return m_prefs->filePath(); }

private slots:
    void initTestCase()
    {
        // Points QStandardPaths at test locations, so a path taken from it does not lead to the
        // user's real settings.
        QStandardPaths::setTestModeEnabled(true);
        // A file saved again after a failure is noted in this category.
        QLoggingCategory::setFilterRules(QStringLiteral("orvanta.store.info=true"));
    }

    // Qt Test calls this before each test function and again for each data row, so rows start
    // without one another's files. The tests set no folder of their own unless they need a special
    // one; they count on this object for that.
    void init()
    {
        m_prefs = std::make_unique<test::ScratchPreferences>();
        QVERIFY(m_prefs->isValid());
    }

    // Destroys the old scratch object before the next one exists. Without this, the assignment in
    // init() would build the new one first and only then destroy the old.
    void cleanup() { m_prefs.reset(); }

    // Memory, the file's JSON type and a reopened store must all agree.
    void valueSurvivesReopen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::newRow("text") << "text" << QVariant("hello") << QByteArray(R"("hello")");
        // storedJson parses and serialises again, so this row compares the value and its escaped
        // quotes and newline, not the exact bytes in the file.
        QTest::newRow("text with quotes and CJK") << "text" << QVariant(QStringLiteral("搜索 \"x\"\n"))
                                                  << QByteArray("\"搜索 \\\"x\\\"\\n\"");
        QTest::newRow("empty text is still a text") << "text" << QVariant("") << QByteArray(R"("")");
        QTest::newRow("text that looks like a number stays a string") << "text" << QVariant("65") << QByteArray(R"("65")");
        QTest::newRow("text list untrimmed") << "list" << QVariant(QStringList{"a", " B ", "c"})
                                             << QByteArray(R"(["a"," B ","c"])");
        QTest::newRow("empty text list") << "list" << QVariant(QStringList()) << QByteArray("[]");
        QTest::newRow("integer") << "int" << QVariant(qint64(65)) << QByteArray("65");
        // A double cannot hold this number and would round it up to 9223372036854775808, so the
        // row fails if the value passes through floating point on its way.
        QTest::newRow("largest integer") << "int" << QVariant(std::numeric_limits<qint64>::max())
                                         << QByteArray("9223372036854775807");
        QTest::newRow("negative integer") << "int" << QVariant(qint64(-3)) << QByteArray("-3");
    }
    void valueSurvivesReopen()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, onDisk);
        const QString key = QStringLiteral("some_key");

        QVERIFY(write(openStore(), kind, key, value));
        // This read is answered while the store is still open; the one after closeShared() has to
        // come from the file.
        QCOMPARE(read(openStore(), kind, key), value);
        QCOMPARE(storedJson(filePath(), key), onDisk);

        PreferencesStore::closeShared();
        QCOMPARE(read(openStore(), kind, key), value);
    }

    void removedKeyStaysRemoved()
    {
        PreferencesStore *store = openStore();
        QVERIFY(runTask(store->writeText(QStringLiteral("a"), QStringLiteral("x"))));
        QVERIFY(runTask(store->writeInt(QStringLiteral("b"), 1)));
        QVERIFY(runTask(store->remove(QStringLiteral("a"))));
        QCOMPARE(store->readText(QStringLiteral("a")), std::nullopt);

        PreferencesStore::closeShared();
        QCOMPARE(openStore()->readText(QStringLiteral("a")), std::nullopt);
        // The neighbour must outlive the removal, which shows that the file still loads and lost
        // only the one member.
        QCOMPARE(openStore()->readInt(QStringLiteral("b")), 1);
        QCOMPARE(storedJson(filePath(), QStringLiteral("a")), QByteArray());
    }

    // A read that follows a write sees it while the disk write is still pending.
    void writeIsVisibleAtOnce()
    {
        PreferencesStore *store = openStore();
        // Ten seconds leaves ample time to look at the store while the next write is still held
        // back.
        store->setMinimumWriteInterval(std::chrono::seconds(10));
        QVERIFY(runTask(store->writeInt(QStringLiteral("warm"), 1))); // the next write must wait its turn

        // A QCoro task starts running when it is called, not when it is awaited, so the value is
        // already in memory on return. Keeping both tasks in variables lets the test ask later
        // whether they have finished.
        QCoro::Task<bool> pendingWrite = store->writeInt(QStringLiteral("progress"), 65);
        QCoro::Task<bool> pendingRemove = store->remove(QStringLiteral("warm"));
        QCOMPARE(store->readInt(QStringLiteral("progress")), 65);
        QCOMPARE(store->readInt(QStringLiteral("warm")), std::nullopt);
        QVERIFY(!pendingWrite.isReady());
        // An empty result means the file does not have the member yet, although the read above
        // already sees it.
        QCOMPARE(storedJson(filePath(), QStringLiteral("progress")), QByteArray());

        // Closing does not wait out the pacing: it writes now and completes both.
        PreferencesStore::closeShared();
        // No event loop runs between closing and this check, so closeShared() itself must have
        // completed the tasks.
        QVERIFY(pendingWrite.isReady());
        QVERIFY(pendingRemove.isReady());
        QVERIFY(runTask(std::move(pendingWrite)));
        QCOMPARE(storedJson(filePath(), QStringLiteral("progress")), QByteArray("65"));
        QCOMPARE(storedJson(filePath(), QStringLiteral("warm")), QByteArray());
    }

    void wrongTypeReadIsAnError_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("expected");
        const QVariant error(QStringLiteral("<type error>"));
        QTest::newRow("text read as list") << QByteArray(R"({"orvanta.k":"x"})") << "list" << error;
        // Text is not converted, even when it spells a number.
        QTest::newRow("text read as integer") << QByteArray(R"({"orvanta.k":"65"})") << "int" << error;
        QTest::newRow("list read as text") << QByteArray(R"({"orvanta.k":["a"]})") << "text" << error;
        QTest::newRow("integer read as text") << QByteArray(R"({"orvanta.k":65})") << "text" << error;
        QTest::newRow("fraction read as integer") << QByteArray(R"({"orvanta.k":1.5})") << "int" << error;
        // The elements count too: being an array is not enough, its members must be strings.
        QTest::newRow("array of numbers read as list") << QByteArray(R"({"orvanta.k":[1,2]})") << "list" << error;
        QTest::newRow("object read as text") << QByteArray(R"({"orvanta.k":{"a":1}})") << "text" << error;
        // A null member is present with the wrong type, which differs from an absent key.
        QTest::newRow("null read as text") << QByteArray(R"({"orvanta.k":null})") << "text" << error;
        // The value decides, not the spelling: 65.0 is whole and reads as 65, while 1.5 above is
        // an error.
        QTest::newRow("whole number written as 65.0 is an integer") << QByteArray(R"({"orvanta.k":65.0})") << "int"
                                                                     << QVariant(qint64(65));
        QTest::newRow("key without our prefix is not ours") << QByteArray(R"({"k":"x"})") << "text"
                                                            << QVariant(QStringLiteral("<absent>"));
    }
    void wrongTypeReadIsAnError()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, kind);
        QFETCH(QVariant, expected);
        // The file has to be there before the first open, since that is when the store loads it.
        test::writeFile(filePath(), file);
        QCOMPARE(read(openStore(), kind, QStringLiteral("k")), expected);
    }

    // Many writes while one is on its way share disk writes, and each write
    // completes only once the file holds its value (or a later one).
    void burstOfWritesIsCoalesced()
    {
        PreferencesStore *store = openStore();
        const QString key = QStringLiteral("counter");
        constexpr int count = 200;
        // This lambda is a coroutine that uses its captures after suspending, so the lambda, the
        // store pointer and the key must outlive its tasks. They do, as runTask below returns only
        // after the last one is done.
        auto writeAndLook = [&](int value) -> QCoro::Task<bool> {
            const bool ok = co_await store->writeInt(key, value);
            const QByteArray onDisk = storedJson(filePath(), key);
            // Writes that share a disk write find a later value in the file: the write of 7 may
            // see 200. Only a smaller number would mean it completed too early.
            co_return ok && onDisk.toLongLong() >= value;
        };
        std::vector<QCoro::Task<bool>> writes;
        // Starts all 200 writes before one is awaited; awaiting inside this loop would let each
        // finish alone and leave nothing to share.
        for (int i = 1; i <= count; ++i)
            writes.push_back(writeAndLook(i));
        // Awaiting in order costs nothing, because the tasks are already under way. The sum counts
        // those that were both reported as saved and found on disk.
        auto all = [&]() -> QCoro::Task<int> {
            int good = 0;
            for (auto &w : writes)
                good += (co_await std::move(w)) ? 1 : 0;
            co_return good;
        };
        QCOMPARE(runTask(all()), count);
        QCOMPARE(storedJson(filePath(), key), QByteArray::number(count));
        // The exact number depends on timing, so up to 5 disk writes are allowed for the 200
        // requests.
        QVERIFY2(store->diskStats().writes <= 5, qPrintable(QString::number(store->diskStats().writes)));
    }

    void opensShareOneStore()
    {
        QCoro::Task<PreferencesStore *> first = PreferencesStore::open();
        // Called before the first open is awaited, so two callers can meet while loading is still
        // going on.
        QCoro::Task<PreferencesStore *> second = PreferencesStore::open();
        PreferencesStore *a = runTask(std::move(first));
        PreferencesStore *b = runTask(std::move(second));
        QCOMPARE(a, b);
        QCoro::Task<PreferencesStore *> later = PreferencesStore::open();
        QVERIFY(later.isReady()); // no waiting once loaded
        QCOMPARE(runTask(std::move(later)), a);
    }

    void unparsableFileIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("garbage") << QByteArray("not json at all");
        QTest::newRow("JSON array") << QByteArray(R"(["orvanta.a", 1])");
        QTest::newRow("JSON string") << QByteArray(R"("x")");
        QTest::newRow("cut off mid-write") << QByteArray("{\"orvanta.search_history\":[\"a\",\"b");
        // An empty file counts as damaged, not as a store without entries.
        QTest::newRow("empty file") << QByteArray();
        // The JSON around it is well formed; only the bytes FF FE, which never occur in UTF-8,
        // make it unreadable.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"orvanta.a\":\"\xff\xfe\"}");
    }
    void unparsableFileIsMovedAside()
    {
        QFETCH(QByteArray, contents);
        test::writeFile(filePath(), contents);
        ConsoleCapture console;

        PreferencesStore *store = openStore();
        QCOMPARE(store->readText(QStringLiteral("a")), std::nullopt);
        // The end of the name is not fixed, so the test searches by pattern and takes the name it
        // finds.
        const QStringList aside =
            QDir(m_prefs->path()).entryList({QStringLiteral("preferences.json.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(test::readFile(m_prefs->filePath(aside.first())), contents);
        QCOMPARE(console.linesStartingWith(QStringLiteral("Preferences Error: ")).size(), 1);
        // The report must name the moved file, so that a user can find the old contents.
        QVERIFY(console.lines().first().contains(aside.first()));

        QVERIFY(runTask(store->writeText(QStringLiteral("a"), QStringLiteral("new"))));
        QCOMPARE(storedJson(filePath(), QStringLiteral("a")), QByteArray(R"("new")"));
        // Checked again after a save, because writing the new file must not touch the copy set
        // aside.
        QCOMPARE(test::readFile(m_prefs->filePath(aside.first())), contents);
    }

    void readableFileVariants_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("foreignKey"); // must still be in the file after a write
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"orvanta.a\":\"x\"}") << QString();
        QTest::newRow("members of someone else are kept") << QByteArray(R"({"other.tool":[1,{"b":2}],"orvanta.a":"x"})")
                                                           << "other.tool";
        QTest::newRow("unsupported value of ours is kept until written")
            << QByteArray(R"({"orvanta.a":"x","orvanta.odd":{"n":1}})") << "orvanta.odd";
    }
    void readableFileVariants()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, foreignKey);
        test::writeFile(filePath(), contents);
        // Taken before the store opens, as the write below replaces the file. Rows with an empty
        // foreignKey do not use it.
        const json::object before = parseFile(filePath());

        PreferencesStore *store = openStore();
        QCOMPARE(store->readText(QStringLiteral("a")), QStringLiteral("x"));
        QVERIFY(runTask(store->writeInt(QStringLiteral("b"), 1)));
        if (!foreignKey.isEmpty()) {
            const json::object after = parseFile(filePath());
            const std::string name = toStd(foreignKey);
            // Has to come before at(), which throws when the member is missing.
            QVERIFY(after.if_contains(name));
            QCOMPARE(json::serialize(after.at(name)), json::serialize(before.at(name)));
        }
        // These files are unusual but valid, so none may be treated as damaged.
        QVERIFY(QDir(m_prefs->path()).entryList({QStringLiteral("*.corrupt-*")}).isEmpty());
    }

    // A number no double holds exactly must neither break the file nor change:
    // the member keeps its text, and everything else survives the next start.
    void untouchedMembersKeepTheirText_data()
    {
        QTest::addColumn<QByteArray>("member");
        // The largest double is about 1.8e308, so 1e400 would turn into infinity, which JSON
        // cannot express.
        QTest::newRow("beyond double range") << QByteArray(R"("other.app":1e400)");
        QTest::newRow("below double range") << QByteArray(R"("other.app":-1e400)");
        QTest::newRow("30 digits") << QByteArray(R"("other.id":123456789012345678901234567890)");
        // This is 2 to the power of 64, one more than the largest unsigned 64-bit integer,
        // 18446744073709551615.
        QTest::newRow("just past 64 bits") << QByteArray(R"("other.id":18446744073709551616)");
        QTest::newRow("more digits than a double keeps") << QByteArray(R"("other.x":0.1000000000000000055511151231257827)");
        // The same number could also be written as 100000, so only a comparison of text notices a
        // change.
        QTest::newRow("exponent form") << QByteArray(R"("other.x":1E5)");
        QTest::newRow("negative zero") << QByteArray(R"("other.x":-0.0)");
        // The spaces inside the braces and the trailing zero of 2.50 must survive as well.
        QTest::newRow("nested, with spacing") << QByteArray(R"("other.cfg":{ "limits": [1e400, 2.50] })");
        QTest::newRow("one of ours we do not write") << QByteArray(R"("orvanta.odd":1e400)");
    }
    void untouchedMembersKeepTheirText()
    {
        QFETCH(QByteArray, member);
        // The member sits between two of our own, so losing track of where it ends would damage a
        // neighbour too.
        test::writeFile(filePath(), "{\"orvanta.search_history\":[\"三体\"]," + member + ",\"orvanta.progress_1_0_0\":65}");
        ConsoleCapture console;

        QVERIFY(runTask(openStore()->writeInt(QStringLiteral("progress_2_0_0"), 10)));
        const QByteArray written = test::readFile(filePath());
        // Searches the raw bytes, since parsing would hide a number that was respelled.
        QVERIFY2(written.contains(member), written.constData());
        // Three members were there and one was added; another count would mean one was lost or
        // doubled.
        QVERIFY(parseFile(filePath()).size() == 4);

        PreferencesStore::closeShared();
        PreferencesStore *store = openStore();
        QCOMPARE(store->readTextList(QStringLiteral("search_history")), QStringList{QStringLiteral("三体")});
        QCOMPARE(store->readInt(QStringLiteral("progress_1_0_0")), 65);
        QCOMPARE(store->readInt(QStringLiteral("progress_2_0_0")), 10);
        QVERIFY(QDir(m_prefs->path()).entryList({QStringLiteral("*.corrupt-*")}).isEmpty());
        // The capture covers both opens and the write, so neither loading nor saving may complain
        // about such a number.
        QVERIFY(console.lines().isEmpty());
    }

    // A file we cannot read must never be replaced by what little we know.
    void unreadableFileKeepsChangesInMemory_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder where the file should be") << "folder";
        QTest::newRow("no read permission") << "permission";
    }
    void unreadableFileKeepsChangesInMemory()
    {
        QFETCH(QString, how);
        const QByteArray original(R"({"orvanta.search_history":["kept"]})");
        if (how == QLatin1String("folder")) {
            QVERIFY(QDir(m_prefs->path()).mkdir(QStringLiteral("preferences.json")));
        } else {
            test::writeFile(filePath(), original);
            QVERIFY(QFile::setPermissions(filePath(), QFileDevice::WriteOwner));
            // Some accounts, such as root, can read the file regardless of its permissions. Trying
            // to open it is the direct way to find out, and the test then has nothing to show.
            if (QFile probe(filePath()); probe.open(QIODevice::ReadOnly))
                QSKIP("running with rights that ignore file permissions");
        }
        ConsoleCapture console;

        PreferencesStore *store = openStore();
        // The write reports false because nothing reached the disk, yet the next read must return
        // the new value from memory.
        QVERIFY(!runTask(store->writeText(QStringLiteral("a"), QStringLiteral("x"))));
        QCOMPARE(store->readText(QStringLiteral("a")), QStringLiteral("x"));
        QCOMPARE(console.linesStartingWith(QStringLiteral("Preferences Error: cannot read")).size(), 1);

        if (how == QLatin1String("folder")) {
            QVERIFY(QFileInfo(filePath()).isDir());
        } else {
            // The test needs read permission back before it can compare the contents itself.
            QVERIFY(QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(test::readFile(filePath()), original);
        }
    }

    void readOnlyFileIsNotReplaced()
    {
        const QByteArray original(R"({"orvanta.a":"x"})");
        test::writeFile(filePath(), original);
        QVERIFY(QFile::setPermissions(filePath(), QFileDevice::ReadOwner));
        // For an account that may write anyway, the save would succeed and the checks below would
        // not apply.
        if (QFileInfo(filePath()).isWritable())
            QSKIP("running with rights that ignore file permissions");
        ConsoleCapture console;

        PreferencesStore *store = openStore();
        QCOMPARE(store->readText(QStringLiteral("a")), QStringLiteral("x"));
        // Loading worked here, unlike with an unreadable file; only the save is refused, and
        // memory still takes the new value.
        QVERIFY(!runTask(store->writeText(QStringLiteral("a"), QStringLiteral("y"))));
        QCOMPARE(store->readText(QStringLiteral("a")), QStringLiteral("y"));
        QCOMPARE(test::readFile(filePath()), original);
        QCOMPARE(console.linesStartingWith(QStringLiteral("Preferences Error: cannot save")).size(), 1);
        // Gives write permission back before cleanup, as Windows refuses to delete a read-only
        // file.
        QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A failing disk is reported once; when it recovers, the next write
    // carries everything memory gathered meanwhile.
    void failedWritesRecover()
    {
        PreferencesStore *store = openStore();
        // Without pacing, the failing writes below reach the disk at once instead of waiting for a
        // turn.
        store->setMinimumWriteInterval(std::chrono::milliseconds(0));
        QVERIFY(runTask(store->writeInt(QStringLiteral("a"), 1)));
        QVERIFY(QFile::remove(filePath()));
        // Creates a folder named preferences.json with another folder inside, so no file can be
        // put at that path until it is removed.
        QVERIFY(QDir(m_prefs->path()).mkpath(QStringLiteral("preferences.json/blocker")));
        ConsoleCapture console;

        QVERIFY(!runTask(store->writeInt(QStringLiteral("a"), 2)));
        QVERIFY(!runTask(store->writeInt(QStringLiteral("b"), 3)));
        QCOMPARE(store->readInt(QStringLiteral("a")), 2);
        // Two writes failed, but only the first is reported.
        QCOMPARE(console.linesStartingWith(QStringLiteral("Preferences Error: cannot save")).size(), 1);

        QVERIFY(QDir(filePath()).removeRecursively());
        // Only c is written here, yet the file must then also hold a as 2 and b as 3 from the
        // failed attempts.
        QVERIFY(runTask(store->writeInt(QStringLiteral("c"), 4)));
        QCOMPARE(storedJson(filePath(), QStringLiteral("a")), QByteArray("2"));
        QCOMPARE(storedJson(filePath(), QStringLiteral("b")), QByteArray("3"));
        // This is an info message, which shows up because initTestCase() switched that level on
        // for the category.
        QCOMPARE(console.linesStartingWith(QStringLiteral("Preferences: saved")).size(), 1);
    }

    void missingFolderIsCreated_data()
    {
        QTest::addColumn<bool>("deleteWhileRunning");
        QTest::newRow("before the first open") << false;
        QTest::newRow("while running") << true;
    }
    void missingFolderIsCreated()
    {
        QFETCH(bool, deleteWhileRunning);
        // Two nested levels are missing, so creating just the last folder would not be enough.
        const QString folder = m_prefs->filePath(QStringLiteral("Orvanta/Orvanta"));
        PreferencesStore::setFolder(folder);
        PreferencesStore *store = openStore();
        // Removes the outer folder with everything in it after the store has opened, so the write
        // itself has to bring both levels back.
        if (deleteWhileRunning)
            QVERIFY(QDir(m_prefs->filePath(QStringLiteral("Orvanta"))).removeRecursively());
        QVERIFY(runTask(store->writeInt(QStringLiteral("a"), 1)));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("preferences.json"))));
    }

    void failedOpenIsNotRemembered()
    {
        const QString blocker = m_prefs->filePath(QStringLiteral("blocker"));
        test::writeFile(blocker, "a file where a folder should be");
        // A folder cannot be created below a regular file, so the open must fail whatever the
        // permissions are.
        PreferencesStore::setFolder(blocker + QStringLiteral("/Orvanta"));
        ConsoleCapture console;

        QVERIFY_THROWS_EXCEPTION(PreferencesOpenError, openStore());
        QCOMPARE(console.linesStartingWith(QStringLiteral("Preferences Error: cannot create")).size(), 1);

        QVERIFY(QFile::remove(blocker));
        // With the obstacle gone, a second open must try again; a remembered failure would throw
        // here.
        PreferencesStore *store = openStore();
        QVERIFY(runTask(store->writeInt(QStringLiteral("a"), 1)));
    }
};

// Supplies main() with a QCoreApplication, which gives the coroutines an event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestPreferencesStore)
#include "tst_preferences_store.moc"
