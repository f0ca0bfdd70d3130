#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace orvanta::store {

// A value the file holds that no read operation returns (a fraction, an
// object, a number no integer holds, ...). It stays in the file as it was
// written until the key is written.
struct OtherValue
{
    QString kind; // "a number", "an object", ... for the type error's text
};
using PreferenceValue = std::variant<QString, QStringList, qint64, OtherValue>;

// "text", "text list", "integer" or the other value's kind.
QString typeName(const PreferenceValue &value);

// The preferences file on disk: one JSON object, our keys carrying kKeyPrefix.
// Synchronous; the store runs it on its writer thread.
//
// Only the members we change are encoded again. Every other member, ours or
// not, is written back with the text it was read with, so a number that no
// double holds (1e400, a 30-digit id) neither changes nor breaks the file.
class PreferencesFile
{
public:
    static constexpr auto kFileName = "preferences.json";
    static constexpr auto kKeyPrefix = "orvanta.";

    explicit PreferencesFile(QString folder);

    struct Contents
    {
        bool ok = false; // false: no folder to keep the file in; `error` says why
        QString error;
        QHash<QString, PreferenceValue> values; // our keys, prefix removed
    };

    // Reads the file once. A file that is not a JSON object is moved aside and
    // the store starts empty; a file that cannot be read is left alone and
    // save() refuses from then on. Each case writes one console line.
    Contents load();

    // One text member of the file in `folder`, read without the store and
    // without side effects: what start-up needs before the store is open.
    // None when there is no such text (or no readable file); the store's own
    // load reports what is wrong with the file.
    static std::optional<QString> peekText(const QString &folder, const QString &key);

    // Keys without the prefix; the value must be a text, a text list or an integer.
    void set(const QString &key, const PreferenceValue &value);
    void remove(const QString &key);

    // The whole file as save() writes it.
    std::string text() const;

    // Writes text() atomically (a new file, flushed, renamed over the old one).
    // The bytes written, or none when the write failed or the file is not ours
    // to overwrite.
    std::optional<qint64> save();

    QString path() const { return m_path; }

private:
    void keepInMemory(const QString &why);
    void setAside(const QString &why);

    struct Member
    {
        std::string keyText; // JSON text, quotes included
        std::string valueText; // JSON text
    };

    QString m_folder;
    QString m_path;
    std::vector<Member> m_members; // in file order
    std::unordered_map<std::string, size_t> m_index; // decoded key to position
    bool m_writable = true;
    bool m_failing = false;
};

} // namespace orvanta::store
