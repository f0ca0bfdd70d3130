#pragma once

#include <QString>
#include <QStringList>

#include <boost/json.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace orvanta {

namespace json = boost::json;

// A record as the catalogue sent it: member order and JSON types are kept.
using Record = json::object;

QString toQString(std::string_view text);
std::string toStd(const QString &text);

// The text form of a value as the screens show it: a string as it is, a
// number in decimal, true/false, and an empty text for null. Arrays and
// objects give their compact JSON text.
QString textOf(const json::value &value);

// A member's text form; an absent member gives an empty text.
QString textOf(const json::object &object, std::string_view key);

// A member's text form, or nothing when it is absent or null. Screens use
// this where their defaults apply only to missing members.
std::optional<QString> optionalText(const json::object &object, std::string_view key);

// A whole number sent as a JSON number or as a numeric string.
std::optional<qint64> integerOf(const json::value &value);
std::optional<qint64> integerOf(const json::object &object, std::string_view key);

const json::value *member(const json::object &object, std::string_view key);

// The double truncated to a whole number, when that number fits a qint64;
// nothing for NaN, infinities and anything else out of range.
std::optional<qint64> truncatedInteger(double value);

// Parses text as JSON with a depth bound well above any real reply. A whole
// number too long for 64 bits (a 30-digit id) is kept as a string of its
// digits: as a double it would be another number, and sent back as another
// id. With maxValues, a text that holds more values than that (members and
// elements at every depth, the containers included) fails with
// value_too_large, before it is all built.
json::value parseJson(std::string_view text, boost::system::error_code &error, json::storage_ptr storage = {},
                      size_t maxValues = 0);
json::value parseJson(const QString &text, boost::system::error_code &error);

// Compact JSON that every parser reads back: an infinite or NaN double, which
// JSON cannot spell, is written as null. Call it as orvanta::serialize:
// argument lookup also finds Boost's own, which writes the bare word Infinity.
std::string serialize(const json::value &value);
std::string serialize(const json::object &object);

// One member of an object, or one element of an array, exactly as it stands
// in the text it was scanned from.
struct RawItem
{
    std::string key; // the member's name, decoded; empty for array elements
    std::string_view keyText; // the name as written, quotes included
    std::string_view text; // the value as written
};

// The members or elements of the object or array `text` holds, in order.
// `text` must already have parsed as JSON. A parsed value keeps only what a
// double holds; this keeps the digits, for values that are passed on unread.
std::vector<RawItem> rawItems(std::string_view text);

} // namespace orvanta
