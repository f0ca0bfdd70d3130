#pragma once

#include <QString>
#include <QStringList>

#include <boost/json.hpp>

#include <optional>
#include <string_view>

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

// Parses text as JSON with a depth bound well above any real reply.
json::value parseJson(std::string_view text, boost::system::error_code &error);
json::value parseJson(const QString &text, boost::system::error_code &error);

// Compact JSON that parses back to the same value. Boost writes a number
// beyond a double's range (1e400 parses as infinity) as the bare word
// Infinity, which no parser reads; here it becomes 1e99999, which parses back
// to infinity. Call it as orvanta::serialize: argument lookup also finds
// Boost's own.
std::string serialize(const json::value &value);
std::string serialize(const json::object &object);

} // namespace orvanta
