/*
 * Converts between Boost JSON values and the Qt types used elsewhere, tolerating servers that send
 * a number as text or the reverse. The lookups by key go through member and then the matching
 * function for a single value, so an absent member ends as empty text or nothing. Parsing reports
 * failure through the error argument, and serialize repairs Boost's output where a non-finite
 * double would make it unreadable.
 */
#include "json.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace orvanta {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string toStd(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString textOf(const json::value &value)
{
    switch (value.kind()) {
    case json::kind::string:
        return toQString(value.get_string());
    case json::kind::int64:
        return QString::number(value.get_int64());
    case json::kind::uint64:
        return QString::number(value.get_uint64());
    case json::kind::double_: {
        // Below this limit, which is under 2^53, doubles hold whole numbers exactly. So 12.0 shows
        // as "12" and 12.5 as "12.5"; NaN fails the range test and is not converted.
        const double d = value.get_double();
        // The range first: converting a double beyond qint64 is undefined.
        if (std::abs(d) < 9.0e15 && d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case json::kind::bool_:
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case json::kind::null:
        return {};
    case json::kind::array:
    case json::kind::object:
        // Nested values go through the repairing serialize, so an infinity inside them stays
        // readable.
        return toQString(orvanta::serialize(value));
    }
    return {};
}

const json::value *member(const json::object &object, std::string_view key)
{
    return object.if_contains(key);
}

QString textOf(const json::object &object, std::string_view key)
{
    const json::value *v = member(object, key);
    return v ? textOf(*v) : QString();
}

std::optional<QString> optionalText(const json::object &object, std::string_view key)
{
    const json::value *v = member(object, key);
    if (!v || v->is_null())
        return std::nullopt;
    return textOf(*v);
}

std::optional<qint64> integerOf(const json::value &value)
{
    switch (value.kind()) {
    case json::kind::int64:
        return value.get_int64();
    case json::kind::uint64:
        // Above the signed maximum the cast would turn the number negative.
        if (value.get_uint64() > uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.get_uint64());
    case json::kind::double_: {
        const double d = value.get_double();
        if (std::abs(d) < 9.0e15 && d == double(qint64(d)))
            return qint64(d);
        return std::nullopt;
    }
    case json::kind::string: {
        bool ok = false;
        // Spaces around the digits are accepted, but "12.0" is not, although the JSON number 12.0
        // gives 12.
        const qint64 n = toQString(value.get_string()).trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> integerOf(const json::object &object, std::string_view key)
{
    const json::value *v = member(object, key);
    return v ? integerOf(*v) : std::nullopt;
}

json::value parseJson(std::string_view text, boost::system::error_code &error)
{
    json::parse_options options;
    options.max_depth = 256;
    return json::parse(text, error, json::storage_ptr(), options);
}

json::value parseJson(const QString &text, boost::system::error_code &error)
{
    return parseJson(toStd(text), error);
}

namespace {

// Outside strings only a non-finite double comes out as Infinity or NaN.
std::string spellNonFinite(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out += c;
            // The character after a backslash is copied unseen, so an escaped quote does not end
            // the string.
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (text.substr(i).starts_with("Infinity")) {
            out += "1e99999"; // a leading minus is already there
            // Skips seven of the eight letters; the loop's own step takes the last.
            i += 7;
        } else if (text.substr(i).starts_with("NaN")) {
            // A NaN may be printed with a sign, and "-null" would not be JSON.
            if (!out.empty() && out.back() == '-')
                out.pop_back();
            out += "null";
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string finished(std::string text)
{
    // A cheap test that spares most texts the copy. It may also match a word inside a string,
    // which is harmless because spellNonFinite copies strings unchanged.
    if (text.find("Infinity") == std::string::npos && text.find("NaN") == std::string::npos)
        return text;
    return spellNonFinite(text);
}

} // namespace

std::string serialize(const json::value &value)
{
    return finished(json::serialize(value));
}

std::string serialize(const json::object &object)
{
    return finished(json::serialize(object));
}

} // namespace orvanta
