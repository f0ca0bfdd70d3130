/*
 * Holds the preferences file as a list of members, each with its name and value as JSON text, so
 * that a save writes unchanged members, foreign ones included, as they were read. load comes
 * first: it fills the list and hands out the decoded values of the prefixed names; set and remove
 * then edit the list in memory, and save joins it and replaces the file. m_index maps each name to
 * its position in m_members, so the two must change together. A file that cannot be read turns
 * saving off, while one that is no JSON object is moved aside.
 */
#include "preferences_file.h"

#include "core/console.h"
#include "core/log.h"
#include "core/json.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <cstddef>
#include <limits>

namespace orvanta::store {

namespace {

constexpr std::string_view kPrefix = PreferencesFile::kKeyPrefix;

QString kindName(const json::value &value)
{
    switch (value.kind()) {
    case json::kind::array:
        return QStringLiteral("an array");
    case json::kind::object:
        return QStringLiteral("an object");
    case json::kind::string:
        return QStringLiteral("a string");
    case json::kind::null:
        return QStringLiteral("null");
    case json::kind::bool_:
        return QStringLiteral("true/false");
    // Covers the three number kinds: signed, unsigned and double.
    default:
        return QStringLiteral("a number");
    }
}

// JSON has one number type; a hand-edited 65.0 is still the integer 65.
PreferenceValue decode(const json::value &value)
{
    switch (value.kind()) {
    case json::kind::string:
        return toQString(value.get_string());
    case json::kind::int64:
        return qint64(value.get_int64());
    case json::kind::uint64:
        // The cast is made only when the value fits. 9223372036854775808, one above the largest
        // qint64, leaves the switch and becomes an OtherValue.
        if (value.get_uint64() <= uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(value.get_uint64());
        break;
    case json::kind::double_: {
        const double d = value.get_double();
        // The bound is 2^53, up to which a double holds every integer exactly; it also keeps a
        // value like 1e300 away from the cast. 65.5 fails the second test and is no integer.
        if (std::abs(d) <= 9007199254740992.0 && d == std::trunc(d))
            return qint64(d);
        break;
    }
    case json::kind::array: {
        QStringList list;
        for (const json::value &item : value.get_array()) {
            // One element that is no text makes the whole array an OtherValue, so a list is never
            // handed out with parts missing. An empty array is an empty text list.
            if (!item.is_string())
                return OtherValue{QStringLiteral("array of other values")};
            list.append(toQString(item.get_string()));
        }
        return list;
    }
    default:
        break;
    }
    return OtherValue{kindName(value)};
}

std::string encode(const PreferenceValue &value)
{
    // Serialising through json::string adds the quotes and escapes the text, since the result goes
    // into the file unchanged.
    if (const auto *text = std::get_if<QString>(&value))
        return json::serialize(json::string(toStd(*text)));
    if (const auto *number = std::get_if<qint64>(&value))
        return std::to_string(*number);
    json::array array;
    if (const auto *list = std::get_if<QStringList>(&value)) {
        array.reserve(size_t(list->size()));
        for (const QString &item : *list)
            array.emplace_back(json::string(toStd(item)));
    }
    // Never reached with an OtherValue: the store writes only what it can read.
    return json::serialize(array);
}

void report(const QString &text)
{
    console::line(QStringLiteral("Preferences Error: ") + text);
}

} // namespace

QString typeName(const PreferenceValue &value)
{
    if (std::holds_alternative<QString>(value))
        return QStringLiteral("text");
    if (std::holds_alternative<QStringList>(value))
        return QStringLiteral("text list");
    if (std::holds_alternative<qint64>(value))
        return QStringLiteral("integer");
    // Only OtherValue is left here; another alternative added to PreferenceValue needs its own
    // branch above, or std::get throws.
    return std::get<OtherValue>(value).kind;
}

// The path is built from m_folder, as the parameter has been moved from by then. This relies on
// m_folder being declared before m_path.
PreferencesFile::PreferencesFile(QString folder)
    : m_folder(std::move(folder)), m_path(QDir(m_folder).filePath(QString::fromLatin1(kFileName)))
{
}

// Looks up a single text without the side effects of load: it creates no folder, moves no file and
// prints nothing. Each failure gives none, as does a value that is not a string.
std::optional<QString> PreferencesFile::peekText(const QString &folder, const QString &key)
{
    if (folder.isEmpty())
        return std::nullopt;
    QFile file(QDir(folder).filePath(QLatin1String(kFileName)));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    std::string_view text(bytes.constData(), size_t(bytes.size()));
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    boost::system::error_code error;
    // Declared before the parsed value, which lives in its memory and so must be destroyed first.
    // The text found is converted to a QString before both go.
    json::monotonic_resource arena;
    const json::value parsed = parseJson(text, error, &arena);
    if (error || !parsed.is_object())
        return std::nullopt;
    const json::value *value = parsed.get_object().if_contains(toStd(QLatin1String(kKeyPrefix) + key));
    if (!value || !value->is_string())
        return std::nullopt;
    return toQString(value->get_string());
}

PreferencesFile::Contents PreferencesFile::load()
{
    Contents out;
    if (m_folder.isEmpty()) {
        out.error = QStringLiteral("no folder for the preferences file");
        report(out.error);
        return out;
    }
    if (!QDir().mkpath(m_folder)) {
        out.error = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(m_folder));
        report(out.error);
        return out;
    }
    // From here on the result is ok even when the file cannot be used: the caller then starts with
    // no values, and the helper called has reported why.
    out.ok = true;

    const QFileInfo info(m_path);
    // A link whose target is missing does not exist for QFileInfo, yet it is not a first run. It
    // goes on to the next test and is kept from being overwritten.
    if (!info.exists() && !info.isSymLink())
        return out;
    if (!info.isFile()) {
        keepInMemory(QStringLiteral("not a regular file"));
        return out;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        keepInMemory(file.errorString());
        return out;
    }
    const QByteArray bytes = file.readAll();
    // readAll has no error result of its own. Without this test a file read only in part would
    // look like broken JSON and be moved aside.
    if (file.error() != QFileDevice::NoError) {
        keepInMemory(file.errorString());
        return out;
    }
    // Closed before setAside may rename it, which Windows refuses for a file still open.
    file.close();

    std::string_view text(bytes.constData(), size_t(bytes.size()));
    if (text.starts_with("\xEF\xBB\xBF")) // editors on Windows like to add one
        text.remove_prefix(3);
    boost::system::error_code error;
    // Only read here: one arena, freed at once, spares a free per member.
    json::monotonic_resource arena;
    const json::value parsed = parseJson(text, error, &arena);
    if (error || !parsed.is_object()) {
        setAside(error ? QString::fromStdString(error.message()) : QStringLiteral("it holds %1").arg(kindName(parsed)));
        return out;
    }
    const json::object &object = parsed.get_object();
    // The file is gone through in two forms: the raw texts fill the members for saving, the parsed
    // object gives the values.
    const std::vector<RawItem> items = rawItems(text);
    m_members.reserve(items.size());
    m_index.reserve(items.size());
    out.values.reserve(qsizetype(object.size()));
    for (const RawItem &item : items) {
        // A repeated name: the last one counts, as it does for the parser.
        if (const auto it = m_index.find(item.key); it != m_index.end()) {
            // The member keeps its first place and takes the later value, so {"a":1,"a":2} leaves
            // one member with the text 2.
            m_members[it->second].valueText = std::string(item.text);
            continue;
        }
        // The size before push_back is the position the new member gets, so these two lines must
        // keep their order.
        m_index.emplace(item.key, m_members.size());
        m_members.push_back({std::string(item.keyText), std::string(item.text)});
    }
    for (const auto &member : object) {
        const std::string_view key = member.key();
        // Members without our prefix are not ours; they stay in the file.
        if (key.starts_with(kPrefix))
            out.values.insert(toQString(key.substr(kPrefix.size())), decode(member.value()));
    }
    return out;
}

// Changes memory only; nothing reaches the disk before save. An existing member keeps its place in
// the file, a new one goes to the end.
void PreferencesFile::set(const QString &key, const PreferenceValue &value)
{
    std::string name(kPrefix);
    name += toStd(key);
    std::string text = encode(value);
    if (const auto it = m_index.find(name); it != m_index.end()) {
        m_members[it->second].valueText = std::move(text);
        return;
    }
    // Made before the name is moved into the index on the next line.
    std::string keyText = json::serialize(json::string(name));
    m_index.emplace(std::move(name), m_members.size());
    m_members.push_back({std::move(keyText), std::move(text)});
}

void PreferencesFile::remove(const QString &key)
{
    std::string name(kPrefix);
    name += toStd(key);
    const auto it = m_index.find(name);
    if (it == m_index.end())
        return;
    // Copied out because erasing the entry invalidates the iterator.
    const size_t position = it->second;
    m_index.erase(it);
    m_members.erase(m_members.begin() + std::ptrdiff_t(position));
    // Members behind the removed one have moved up by one, and the index must follow. With a, b, c
    // at 0, 1, 2, removing b leaves c at 1.
    for (auto &entry : m_index) {
        if (entry.second > position)
            --entry.second;
    }
}

std::string PreferencesFile::text() const
{
    // Two braces, then a colon and a comma per member. This is one more than needed when there are
    // members, as the first has no comma before it.
    size_t size = 2;
    for (const Member &m : m_members)
        size += m.keyText.size() + m.valueText.size() + 2;
    std::string out;
    out.reserve(size);
    out += '{';
    for (const Member &m : m_members) {
        // More than the opening brace means that a member is already written.
        if (out.size() > 1)
            out += ',';
        out += m.keyText;
        out += ':';
        out += m.valueText;
    }
    out += '}';
    return out;
}

std::optional<qint64> PreferencesFile::save()
{
    // Silent, because keepInMemory has already told the user.
    if (!m_writable)
        return std::nullopt;
    const std::string contents = text();
    QString error;
    if (!QDir().mkpath(m_folder)) {
        error = QStringLiteral("cannot create the folder");
    } else {
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failure on the
        // way leaves the previous file whole.
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
        } else if (file.write(contents.data(), qint64(contents.size())) != qint64(contents.size())) {
            error = file.errorString();
            file.cancelWriting();
        } else if (!file.commit()) {
            error = file.errorString();
        }
    }
    if (!error.isEmpty()) {
        // One line per run of failures: a full disk would otherwise flood the console.
        if (!m_failing)
            report(QStringLiteral("cannot save %1: %2").arg(QDir::toNativeSeparators(m_path), error));
        m_failing = true;
        return std::nullopt;
    }
    // Noted only after a failure, so ordinary saves stay quiet.
    if (m_failing)
        log::note(log::store(), QStringLiteral("Preferences: saved %1 again").arg(QDir::toNativeSeparators(m_path)));
    m_failing = false;
    return qint64(contents.size());
}

// Overwriting a file we could not read would destroy what the user has.
void PreferencesFile::keepInMemory(const QString &why)
{
    // No method here turns this back on, so each later save returns none while set and remove
    // still work in memory.
    m_writable = false;
    report(QStringLiteral("cannot read %1 (%2); changes are kept in memory only until the program ends")
               .arg(QDir::toNativeSeparators(m_path), why));
}

void PreferencesFile::setAside(const QString &why)
{
    const QString base = m_path + QStringLiteral(".corrupt-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    // Two files set aside within the same second need different names: the second gets "-1" at its
    // end, the third "-2".
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    // After the move the path is free and saving stays on, so the next save creates a new file.
    if (QFile::rename(m_path, aside)) {
        report(QStringLiteral("%1 is not a JSON object (%2); moved it to %3 and started empty")
                   .arg(QDir::toNativeSeparators(m_path), why, QDir::toNativeSeparators(aside)));
        return;
    }
    // The broken file is still at its path, so saving is turned off to leave it there untouched.
    keepInMemory(QStringLiteral("not a JSON object (%1) and it could not be moved aside").arg(why));
}

} // namespace orvanta::store
