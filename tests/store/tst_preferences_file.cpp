/*
 * Checks how the preferences file is read, edited and written back at the level of its bytes. Most
 * tests put raw JSON into preferences.json in a temporary folder, load it through PreferencesFile,
 * perhaps set or remove keys, and then compare the loaded values, text() or the saved bytes.
 * Callers use short keys such as "a", which stand in the file as "orvanta.a"; members without that
 * prefix belong to others, are not reported by load() and must survive a save. In each test load()
 * comes before any change or save.
 */
#include "store/preferences_file.h"

#include "core/json.h"
#include "support/console_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvanta;
using namespace orvanta::store;
using orvanta::test::ConsoleCapture;

namespace {

// A failed check in here marks the test as failed but returns only from this helper, so the
// calling test carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, so a missing file shows up as a mismatch in the
// caller's comparison.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a read of the loaded value gives, as text: "integer 65", "text x", ...
QString describe(const PreferenceValue &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return QStringLiteral("text ") + *text;
    if (const auto *list = std::get_if<QStringList>(&value))
        return QStringLiteral("text list ") + list->join(QLatin1Char('|'));
    if (const auto *number = std::get_if<qint64>(&value))
        return QStringLiteral("integer ") + QString::number(*number);
    // The remaining kinds are reported by name alone, such as "a number" or "null", without their
    // content.
    return typeName(value);
}

} // namespace

class TestPreferencesFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Must be the name PreferencesFile uses inside its folder, since the tests write here and then
    // load through that class.
    QString filePath() const { return m_dir.filePath(QStringLiteral("preferences.json")); }

private slots:
    // The temporary folder is shared by all tests, so without this a row could load the file left
    // by the one before it.
    void init() { QFile::remove(filePath()); }

    // Only what we set is encoded again; every other member keeps its text.
    void membersKeepTheirTextUntilSet_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("removeKey");
        QTest::addColumn<QString>("setKey"); // set to the integer 1
        QTest::addColumn<QByteArray>("expected");
        // Only the spacing between members goes. 1e400 and the long id keep their digits, and the
        // new key is added at the end.
        QTest::newRow("numbers no double holds, spacing between members dropped")
            << QByteArray("{ \"other.app\" : 1e400 ,\n \"other.id\":123456789012345678901234567890,"
                          "\"orvanta.a\":0.10000000000000001 }")
            << "" << "b"
            << QByteArray(R"({"other.app":1e400,"other.id":123456789012345678901234567890,)"
                          R"("orvanta.a":0.10000000000000001,"orvanta.b":1})");
        // Setting an existing key changes its value where it stands: "a" stays first, and the
        // neighbour's -0.0 is not rewritten as 0.
        QTest::newRow("a set member keeps its place") << QByteArray(R"({"orvanta.a":1e400,"z":-0.0})") << ""
                                                      << "a" << QByteArray(R"({"orvanta.a":1,"z":-0.0})");
        // Removing gives up the place, so setting the same key afterwards puts it last.
        QTest::newRow("removed, then added at the end")
            << QByteArray(R"({"orvanta.a":1,"z":1E5,"orvanta.b":2})") << "a" << "a"
            << QByteArray(R"({"z":1E5,"orvanta.b":2,"orvanta.a":1})");
        QTest::newRow("names with escapes are found and kept as written")
            << QByteArray(R"({"\u006fther":[1e400],"orvanta.\u0061":"old"})") << "" << "a"
            << QByteArray(R"({"\u006fther":[1e400],"orvanta.\u0061":1})");
        // The last value wins but takes the place of the first occurrence, ahead of "x".
        QTest::newRow("a repeated name counts once, with its last value")
            << QByteArray(R"({"orvanta.a":"first","x":0,"orvanta.a":"last"})") << "" << ""
            << QByteArray(R"({"orvanta.a":"last","x":0})");
        // Plain literals: moc misreads a backslash before a quote in a raw string.
        const QByteArray tricky("\"other\":\"a\\\"}],{\\\\\",\"deep\":{\"k\":[{\"v\":\"]\"},2.50]},"
                                "\"orvanta.a\":[ \"x\" , \"y\" ]");
        // The string value contains an escaped quote, brackets and a final escaped backslash, none
        // of which may end the member early. The spaces inside the array and the 2.50 stay,
        // because they are part of a member's value.
        QTest::newRow("brackets and quotes inside strings")
            << "{" + tricky + "}" << "" << "b" << "{" + tricky + ",\"orvanta.b\":1}";
        // The three mark bytes are accepted on reading and are not written back.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"x\":1.0}") << "" << "a"
                                         << QByteArray(R"({"x":1.0,"orvanta.a":1})");
        QTest::newRow("empty object") << QByteArray("{ }") << "" << "a" << QByteArray(R"({"orvanta.a":1})");
        QTest::newRow("removing the last member") << QByteArray(R"({"orvanta.a":1})") << "a" << ""
                                                  << QByteArray("{}");
    }
    void membersKeepTheirTextUntilSet()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, removeKey);
        QFETCH(QString, setKey);
        QFETCH(QByteArray, expected);
        writeBytes(filePath(), contents);
        ConsoleCapture console;

        PreferencesFile file(m_dir.path());
        QVERIFY(file.load().ok);
        // Removal has to come before setting, because one row does both to the same key and
        // expects it at the end.
        if (!removeKey.isEmpty())
            file.remove(removeKey);
        if (!setKey.isEmpty())
            file.set(setKey, qint64(1));
        // The text is compared before the save and the bytes on disk after it, which tells an
        // editing error from a writing error.
        QCOMPARE(QByteArray::fromStdString(file.text()), expected);
        QVERIFY(file.save());
        QCOMPARE(readBytes(filePath()), expected);
        QVERIFY(console.lines().isEmpty());
    }

    void whatReadsGive_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string") << QByteArray(R"("x")") << "text x";
        QTest::newRow("string that looks like a number") << QByteArray(R"("65")") << "text 65";
        QTest::newRow("array of strings") << QByteArray(R"(["a","b"])") << "text list a|b";
        QTest::newRow("integer") << QByteArray("65") << "integer 65";
        QTest::newRow("whole number with a fraction part") << QByteArray("65.0") << "integer 65";
        // The 64-bit range ends at -9223372036854775808 and 9223372036854775807. The lower limit
        // still reads as an integer, and the next row, one past the upper limit, does not.
        QTest::newRow("smallest integer") << QByteArray("-9223372036854775808") << "integer -9223372036854775808";
        QTest::newRow("one past the largest integer") << QByteArray("9223372036854775808") << "a number";
        // 1e300 is whole but does not fit 64 bits, so it is reported as a number and not as an
        // integer.
        QTest::newRow("whole double beyond 2^53") << QByteArray("1e300") << "a number";
        QTest::newRow("beyond double range") << QByteArray("1e400") << "a number";
        QTest::newRow("below double range") << QByteArray("-1e400") << "a number";
        QTest::newRow("fraction") << QByteArray("1.5") << "a number";
        QTest::newRow("array of numbers") << QByteArray("[1]") << "array of other values";
        QTest::newRow("object") << QByteArray(R"({"a":1})") << "an object";
        QTest::newRow("null") << QByteArray("null") << "null";
        QTest::newRow("boolean") << QByteArray("true") << "true/false";
    }
    void whatReadsGive()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        // The second member has the same short name without the prefix. The size check below fails
        // if it is reported too, and the value check fails if it hides the real one.
        writeBytes(filePath(), "{\"orvanta.k\":" + value + ",\"k\":\"not ours\"}");

        PreferencesFile file(m_dir.path());
        const PreferencesFile::Contents contents = file.load();
        QVERIFY(contents.ok);
        QCOMPARE(contents.values.size(), 1);
        QVERIFY(contents.values.contains(QStringLiteral("k")));
        QCOMPARE(describe(contents.values.value(QStringLiteral("k"))), expected);
    }

    // Whatever the user typed, the file we write parses and gives it back.
    void writtenFileAlwaysParses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes and backslashes") << QStringLiteral(R"(a"b\c"})");
        // Includes a NUL and the character 0x1f, which JSON allows inside a string only as
        // escapes.
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc") + QChar(0) + QChar(0x1f);
        QTest::newRow("CJK and emoji") << QStringLiteral("三体 🎬");
        QTest::newRow("looks like JSON") << QStringLiteral(R"({"orvanta.x":1e400})");
    }
    void writtenFileAlwaysParses()
    {
        QFETCH(QString, text);
        {
            // The file does not exist yet, and loading must still succeed. The inner scope
            // destroys this object before a second one reads the file, so the values must come
            // from disk.
            PreferencesFile file(m_dir.path());
            QVERIFY(file.load().ok);
            file.set(QStringLiteral("t"), text);
            file.set(QStringLiteral("l"), QStringList{text, QString()});
            // The user's text is part of the key as well, so member names need the same escaping
            // as values.
            file.set(QStringLiteral("k ") + text, qint64(-7));
            QVERIFY(file.save());
        }
        PreferencesFile again(m_dir.path());
        const PreferencesFile::Contents contents = again.load();
        QVERIFY(contents.ok);
        QCOMPARE(describe(contents.values.value(QStringLiteral("t"))), QStringLiteral("text ") + text);
        QCOMPARE(std::get<QStringList>(contents.values.value(QStringLiteral("l"))), (QStringList{text, QString()}));
        QCOMPARE(describe(contents.values.value(QStringLiteral("k ") + text)), QStringLiteral("integer -7"));
    }

    // A file that does not parse is kept aside and never written over.
    void unparsableFileIsSetAside()
    {
        // Infinity is not a JSON value, so the whole file fails to parse.
        const QByteArray broken(R"({"orvanta.a":Infinity})");
        writeBytes(filePath(), broken);
        ConsoleCapture console;

        PreferencesFile file(m_dir.path());
        const PreferencesFile::Contents contents = file.load();
        // Loading still succeeds, with no values, so the program can go on and save to a new file.
        QVERIFY(contents.ok);
        QVERIFY(contents.values.isEmpty());
        const QStringList aside = QDir(m_dir.path()).entryList({QStringLiteral("preferences.json.corrupt-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(console.linesStartingWith(QStringLiteral("Preferences Error: ")).size(), 1);

        file.set(QStringLiteral("a"), qint64(1));
        QVERIFY(file.save());
        QCOMPARE(readBytes(filePath()), QByteArray(R"({"orvanta.a":1})"));
        // The copy must hold the original bytes even after the new file has been saved.
        QCOMPARE(readBytes(m_dir.filePath(aside.first())), broken);
        // init() removes preferences.json but not this copy, so the test clears it away itself.
        QFile::remove(m_dir.filePath(aside.first()));
    }

    void noFolderIsAnOpenError()
    {
        ConsoleCapture console;
        // The braces matter: with parentheses this line would declare a function and create no
        // object.
        PreferencesFile file{QString()};
        const PreferencesFile::Contents contents = file.load();
        // Unlike a file that does not parse, a missing folder makes load() fail, with the reason
        // in the result and on the console.
        QVERIFY(!contents.ok);
        QCOMPARE(contents.error, QStringLiteral("no folder for the preferences file"));
        QCOMPARE(console.linesStartingWith(QStringLiteral("Preferences Error: no folder")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPreferencesFile)
#include "tst_preferences_file.moc"
