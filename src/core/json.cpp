/*
 * Parses, converts, writes and slices JSON. parseJson feeds Boost's incremental parser into
 * BoundedHandler, which builds the value, can stop after a set number of values and keeps integers
 * beyond 64 bits as strings of digits. The conversion functions then read such values leniently,
 * and serialize replaces non-finite doubles with null on a copy. rawItems works apart from all
 * this: it scans the text itself and returns each item in its original spelling, which a parsed
 * value no longer has.
 */
#include "json.h"

#include <QLocale>

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvanta {

QString toQString(std::string_view text)
{
    // The length is passed along because a string_view need not end in a zero byte.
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
        const double d = value.get_double();
        // The range test comes first because the cast below is undefined for a double outside
        // qint64. Within it whole numbers are exact, so 12.0 shows as "12"; NaN and infinity fall
        // through to the general form.
        if (std::abs(d) < 9.0e15 && d == std::trunc(d))
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case json::kind::bool_:
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case json::kind::null:
        return {};
    case json::kind::array:
    case json::kind::object:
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
    // A null counts as absent here, while an empty string is a real value and is returned as such.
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
        // The unsigned range reaches twice as far; a larger value would turn negative in the cast.
        if (value.get_uint64() > uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.get_uint64());
    case json::kind::double_: {
        const double d = value.get_double();
        if (std::abs(d) < 9.0e15 && d == std::trunc(d))
            return qint64(d);
        return std::nullopt;
    }
    case json::kind::string: {
        bool ok = false;
        // Digits that the parser kept as a string arrive here too; beyond 64 bits the conversion
        // fails and gives nothing instead of a wrapped number.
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

// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. Unlike integerOf, it accepts
// numbers that are not whole.
std::optional<qint64> truncatedInteger(double value)
{
    // Both bounds are powers of two, so exact as doubles; NaN fails both.
    constexpr double lowest = -9223372036854775808.0;
    // The largest qint64 is 2^63 - 1, which a double cannot hold, so the upper bound is 2^63
    // itself and is excluded; the lower bound, -2^63, is a valid result and is included.
    constexpr double pastHighest = 9223372036854775808.0;
    if (value >= lowest && value < pastHighest)
        return qint64(value);
    return std::nullopt;
}

namespace {

// Boost's own value builder, with a count of values and whole numbers
// beyond 64 bits kept as their digits.
class BoundedHandler
{
public:
    // Boost's parser requires these four names in its handler and enforces them as limits.
    static constexpr size_t max_object_size = json::object::max_size();
    static constexpr size_t max_array_size = json::array::max_size();
    static constexpr size_t max_key_size = json::string::max_size();
    static constexpr size_t max_string_size = json::string::max_size();

    BoundedHandler(json::storage_ptr storage, size_t maxValues) : m_maxValues(maxValues)
    {
        // The stack takes its storage before the first value is pushed, so everything built lives
        // in the caller's storage.
        m_stack.reset(std::move(storage));
    }

    // Valid only once a whole document has been parsed, when the stack holds exactly the root
    // value.
    json::value release() { return m_stack.release(); }

    bool on_document_begin(boost::system::error_code &) { return true; }
    bool on_document_end(boost::system::error_code &) { return true; }
    // A container is counted when it opens, so a flood of nested or empty ones is stopped before
    // it is built.
    bool on_object_begin(boost::system::error_code &ec) { return counted(ec); }
    bool on_object_end(size_t n, boost::system::error_code &)
    {
        // Replaces the last n keys and values on the stack with one object.
        m_stack.push_object(n);
        return true;
    }
    bool on_array_begin(boost::system::error_code &ec) { return counted(ec); }
    bool on_array_end(size_t n, boost::system::error_code &)
    {
        m_stack.push_array(n);
        return true;
    }
    bool on_key_part(json::string_view s, size_t, boost::system::error_code &)
    {
        // Boost may deliver a long key or string in pieces; they gather on the stack until
        // push_key or push_string adds the last piece.
        m_stack.push_chars(s);
        return true;
    }
    bool on_key(json::string_view s, size_t, boost::system::error_code &)
    {
        m_stack.push_key(s);
        return true;
    }
    bool on_string_part(json::string_view s, size_t, boost::system::error_code &)
    {
        m_stack.push_chars(s);
        return true;
    }
    bool on_string(json::string_view s, size_t, boost::system::error_code &ec)
    {
        if (!counted(ec))
            return false;
        m_stack.push_string(s);
        return true;
    }
    bool on_number_part(json::string_view s, boost::system::error_code &)
    {
        // The digits are gathered here because on_double may receive just the end of the number.
        m_number.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, json::string_view, boost::system::error_code &ec)
    {
        // The value i is already complete, and leftover digits would otherwise be put in front of
        // the next number.
        m_number.clear();
        if (!counted(ec))
            return false;
        m_stack.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, json::string_view, boost::system::error_code &ec)
    {
        m_number.clear();
        if (!counted(ec))
            return false;
        m_stack.push_uint64(u);
        return true;
    }
    bool on_double(double d, json::string_view s, boost::system::error_code &ec)
    {
        m_number.append(s.data(), s.size());
        // A whole number reaches on_double when it fits neither 64-bit type. 18446744073709551616,
        // which is 2^64, becomes a string with those digits, while 1e3 has an exponent and stays a
        // double.
        const bool whole = m_number.find_first_of(".eE") == std::string::npos;
        if (!counted(ec))
            return false;
        if (whole)
            m_stack.push_string(m_number);
        else
            m_stack.push_double(d);
        // Cleared after push_string, which still reads the digits.
        m_number.clear();
        return true;
    }
    bool on_bool(bool b, boost::system::error_code &ec)
    {
        if (!counted(ec))
            return false;
        m_stack.push_bool(b);
        return true;
    }
    bool on_null(boost::system::error_code &ec)
    {
        if (!counted(ec))
            return false;
        m_stack.push_null();
        return true;
    }
    bool on_comment_part(json::string_view, boost::system::error_code &) { return true; }
    bool on_comment(json::string_view, boost::system::error_code &) { return true; }

private:
    bool counted(boost::system::error_code &ec)
    {
        // A maximum of 0 means no limit. With a maximum of 3, [1,2] passes as the array and two
        // numbers, and [1,2,3] fails at its last number. Keys are not counted.
        if (m_maxValues && ++m_values > m_maxValues) {
            // Boost expects an error to be set whenever a handler returns false.
            ec = boost::system::errc::make_error_code(boost::system::errc::value_too_large);
            return false;
        }
        return true;
    }

    json::value_stack m_stack;
    std::string m_number;
    size_t m_maxValues;
    size_t m_values = 0;
};

} // namespace

json::value parseJson(std::string_view text, boost::system::error_code &error, json::storage_ptr storage,
                      size_t maxValues)
{
    json::parse_options options;
    // Deeper nesting is refused, which also bounds the recursion of the functions that walk a
    // parsed value.
    options.max_depth = 256;
    json::basic_parser<BoundedHandler> parser(options, std::move(storage), maxValues);
    error = {};
    // The false says that no more text follows, so a document that breaks off is an error instead
    // of a pause.
    const size_t used = parser.write_some(false, text.data(), text.size(), error);
    // The parser stops after one complete document; in "{} x" the x is left over and must count as
    // an error.
    if (!error && used < text.size())
        error = json::error::extra_data;
    // Returns before release, because after a failure the stack holds unfinished parts and no
    // root.
    if (error)
        return nullptr;
    return parser.handler().release();
}

json::value parseJson(const QString &text, boost::system::error_code &error)
{
    return parseJson(toStd(text), error);
}

namespace {

// Declared ahead because the object and value forms call each other.
bool holdsNonFinite(const json::value &value);

bool holdsNonFinite(const json::object &object)
{
    return std::any_of(object.begin(), object.end(), [](const auto &m) { return holdsNonFinite(m.value()); });
}

bool holdsNonFinite(const json::value &value)
{
    switch (value.kind()) {
    case json::kind::double_:
        return !std::isfinite(value.get_double());
    case json::kind::array:
        return std::any_of(value.get_array().begin(), value.get_array().end(),
                           [](const json::value &v) { return holdsNonFinite(v); });
    case json::kind::object:
        return holdsNonFinite(value.get_object());
    default:
        return false;
    }
}

// Changes the value in place, so serialize hands it a copy. Members and elements become null
// instead of being removed, which keeps keys and array positions.
void nullNonFinite(json::value &value)
{
    switch (value.kind()) {
    case json::kind::double_:
        if (!std::isfinite(value.get_double()))
            value = nullptr;
        break;
    case json::kind::array:
        for (json::value &v : value.get_array())
            nullNonFinite(v);
        break;
    case json::kind::object:
        for (auto &m : value.get_object())
            nullNonFinite(m.value());
        break;
    default:
        break;
    }
}

} // namespace

// Boost writes an infinity as the bare word Infinity, which no parser (Boost
// included) reads back; JavaScript's JSON.stringify makes it null, and so do we.
std::string serialize(const json::value &value)
{
    // Finite values, the usual case, are written without the cost of a copy.
    if (!holdsNonFinite(value))
        return json::serialize(value);
    json::value copy = value;
    nullNonFinite(copy);
    return json::serialize(copy);
}

std::string serialize(const json::object &object)
{
    if (!holdsNonFinite(object))
        return json::serialize(object);
    // Copied into a value, not an object, because that is what nullNonFinite takes.
    json::value copy = object;
    nullNonFinite(copy);
    return json::serialize(copy);
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t skipSpace(std::string_view text, size_t i)
{
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

// From an opening quote to just past its closing quote: the first quote
// after an even run of backslashes.
size_t skipString(std::string_view text, size_t i)
{
    for (size_t from = i + 1;;) {
        const size_t quote = text.find('"', from);
        if (quote == std::string_view::npos)
            return text.size();
        // An odd run means that the quote itself is escaped. In "a\"b" the quote after the
        // backslash is passed over and the search goes on behind it; the last quote has no
        // backslash before it and ends the string.
        size_t backslashes = 0;
        while (quote - backslashes > from && text[quote - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return quote + 1;
        from = quote + 1;
    }
}

// Returns the position just past the value at i. Brackets are counted but not matched by kind, so
// the text is expected to be well formed.
size_t skipValue(std::string_view text, size_t i)
{
    if (i >= text.size())
        return i;
    if (text[i] == '"')
        return skipString(text, i);
    if (text[i] == '{' || text[i] == '[') {
        int depth = 0;
        while (i < text.size()) {
            const char c = text[i];
            // Strings are jumped over whole, since a bracket inside one must not change the depth.
            if (c == '"') {
                i = skipString(text, i);
                continue;
            }
            ++i;
            // For {"a":[1,2]} the depth goes 1, 2, 1, 0 and the scan ends behind the last brace.
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                break;
        }
        return i;
    }
    // Numbers, true, false and null have no end mark of their own; they run up to a space, a comma
    // or a closing bracket.
    while (i < text.size() && !isSpace(text[i]) && text[i] != ',' && text[i] != '}' && text[i] != ']')
        ++i;
    return i;
}

std::string decodedKey(std::string_view keyText)
{
    if (keyText.size() < 2)
        return {};
    // Without a backslash the key is its own text minus the quotes, so no parser is needed.
    if (keyText.find('\\') == std::string_view::npos)
        return std::string(keyText.substr(1, keyText.size() - 2));
    boost::system::error_code error;
    const json::value key = json::parse(keyText, error);
    return !error && key.is_string() ? std::string(key.get_string()) : std::string();
}

} // namespace

// Lists the direct items of an object or array in text order; nested values stay whole. {"a": 1.0,
// "a": [2]} gives two items, 1.0 and [2], both with the key a, so duplicates survive. Text that
// starts with neither bracket gives an empty list.
std::vector<RawItem> rawItems(std::string_view text)
{
    std::vector<RawItem> items;
    size_t i = skipSpace(text, 0);
    if (i >= text.size() || (text[i] != '{' && text[i] != '['))
        return items;
    const bool object = text[i] == '{';
    i = skipSpace(text, i + 1);
    while (i < text.size() && text[i] != '}' && text[i] != ']') {
        RawItem item;
        // Array items leave the key fields untouched.
        if (object) {
            const size_t end = skipString(text, i);
            item.keyText = text.substr(i, end - i);
            item.key = decodedKey(item.keyText);
            i = skipSpace(text, end);
            i = skipSpace(text, i + 1); // past the colon
        }
        const size_t end = skipValue(text, i);
        item.text = text.substr(i, end - i);
        items.push_back(std::move(item));
        i = skipSpace(text, end);
        // Without a comma the list is over. After a trailing comma, as in [1,], the loop condition
        // meets the bracket and adds no further item.
        if (i < text.size() && text[i] == ',')
            i = skipSpace(text, i + 1);
        else
            break;
    }
    return items;
}

} // namespace orvanta
