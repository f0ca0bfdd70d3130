// A catalogue reply body as it comes off the wire: decoded, read by every
// record helper, and shown the way the browse screen shows it.

#include "browse_screen.h"
#include "support.h"

#include "catalogue/api.h"
#include "catalogue/records.h"
#include "catalogue/site_config.h"
#include "core/json.h"

#include <QCoreApplication>

#include <cmath>

using namespace orvanta;
using orvanta::fuzz::bytesOf;

namespace {

// Enough members per reply to cover every shape; an input of a few kilobytes
// has fewer anyway.
constexpr int kMaxValues = 4096;

// The plain-text rule written out the long way: each "<" up to the next ">"
// goes, a "<" without a later ">" stays.
QString withoutTags(const QString &html)
{
    QString out;
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype close = html.at(i) == u'<' ? html.indexOf(u'>', i + 1) : -1;
        if (close >= 0) {
            i = close + 1;
            continue;
        }
        out.append(html.at(i++));
    }
    return out;
}

void checkTextRules(const QString &text)
{
    const QString plain = plainSynopsis(text);
    FUZZ_CHECK(plain == withoutTags(text), text);
    const QString actors = actorLine(text);
    FUZZ_CHECK(actors.size() == text.size() + 2 * text.count(u','), text);
    FUZZ_CHECK(!actors.contains(u','), text);
}

// Written-out JSON parses, and back to the value it was written from.
void checkWritten(const std::string &text, const json::value &value)
{
    boost::system::error_code error;
    const json::value back = parseJson(text, error);
    FUZZ_CHECK(!error, toQString(text));
    FUZZ_CHECK(fuzz::sameJson(value, back), toQString(text));
}

void checkValue(const json::value &value)
{
    const QString text = textOf(value);
    const std::optional<qint64> number = integerOf(value);
    switch (value.kind()) {
    case json::kind::string:
        FUZZ_CHECK(text == toQString(value.get_string()));
        FUZZ_CHECK(toStd(text) == std::string_view(value.get_string()), text);
        checkTextRules(text);
        break;
    case json::kind::null:
        FUZZ_CHECK(text.isEmpty() && !number);
        break;
    case json::kind::bool_:
        FUZZ_CHECK(!number);
        break;
    case json::kind::int64:
        FUZZ_CHECK(number == value.get_int64());
        FUZZ_CHECK(text == QString::number(value.get_int64()));
        break;
    case json::kind::uint64:
        FUZZ_CHECK(text == QString::number(value.get_uint64()));
        FUZZ_CHECK(!number || quint64(*number) == value.get_uint64());
        break;
    case json::kind::double_: {
        const double d = value.get_double();
        // A whole number reads the same as text and as an integer; any other
        // finite number reads back to itself from its text.
        if (number)
            FUZZ_CHECK(text == QString::number(*number) && double(*number) == d, text);
        else if (std::isfinite(d))
            FUZZ_CHECK(text.toDouble() == d, text);
        break;
    }
    case json::kind::array:
    case json::kind::object: {
        FUZZ_CHECK(!number);
        checkWritten(toStd(text), value);
        break;
    }
    }
}

void checkRecord(const json::object &record)
{
    FUZZ_CHECK(videoIdOf(record) == textOf(record, "vod_id"));
    for (const auto &m : record) {
        const json::value *found = member(record, m.key());
        FUZZ_CHECK(found);
        FUZZ_CHECK(textOf(record, m.key()) == textOf(*found));
        FUZZ_CHECK(optionalText(record, m.key()).has_value() == !found->is_null());
        FUZZ_CHECK(integerOf(record, m.key()) == integerOf(*found));
    }
    FUZZ_CHECK(!optionalText(record, "\x01 not a member"));
    plainSynopsis(textOf(record, "vod_content"));
    actorLine(textOf(record, "vod_actor"));
    parsePlaySources(record);
    parsePackedSources(record);

    const SiteConfig config = SiteConfig::fromReply(record);
    const json::value *data = member(record, "data");
    FUZZ_CHECK(config.hasData() == (data && data->is_object()));
    for (const SiteConfigValue &v : {config.appName(), config.appVersion(), config.appSiteUrl(), config.appNotice(),
                                     config.appUpdateDesc(), config.appDownloadPc(), config.appDownloadUrl(),
                                     config.area()}) {
        FUZZ_CHECK(v.text().has_value() == !v.isMissing());
        if (v.isText())
            FUZZ_CHECK(*v.text() == toQString(v.json().get_string()));
        FUZZ_CHECK(v.textOr(QStringLiteral("\x01")) == (v.isMissing() ? QStringLiteral("\x01") : *v.text()));
    }
    if (const std::optional<QStringList> areas = config.areaNames()) {
        const SiteConfigValue area = config.area();
        if (area.kind() == SiteConfigValue::Kind::List)
            FUZZ_CHECK(areas->size() == qsizetype(area.json().get_array().size()));
        else
            FUZZ_CHECK(area.isText() && areas->size() == area.text()->count(u',') + 1);
    }
}

void walk(const json::value &value, int &budget)
{
    if (--budget < 0)
        return;
    checkValue(value);
    if (value.is_object()) {
        checkRecord(value.get_object());
        for (const auto &m : value.get_object())
            walk(m.value(), budget);
    } else if (value.is_array()) {
        for (const json::value &element : value.get_array())
            walk(element, budget);
    }
}

// "class" as the client hands it on: a list as it is, an object's values.
json::array categoriesOf(const json::object &reply)
{
    const json::value *classes = member(reply, "class");
    if (classes && classes->is_array())
        return classes->get_array();
    json::array out;
    if (classes && classes->is_object())
        for (const auto &m : classes->get_object())
            out.push_back(m.value());
    return out;
}


extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApplication();
    return 0;
}

// The client's own decoder, as its worker runs it: the same value, with
// "list" cut to what was asked for; a failure exactly where parsing fails.
void checkDecoder(std::string_view body, const boost::system::error_code &error, const json::value &reply)
{
    const std::optional<size_t> limit = body.size() % 2 ? std::optional<size_t>(3) : std::nullopt;
    const Api::Decoded decoded = Api::decode(body, limit);
    const bool blank = body.find_first_not_of(" \t\r\n") == std::string_view::npos;
    if (decoded.tooLarge)
        return;
    if (error) {
        FUZZ_CHECK(blank == decoded.error.isEmpty(), toQString(body));
        return;
    }
    FUZZ_CHECK(decoded.error.isEmpty(), toQString(body));
    if (!reply.is_object()) {
        FUZZ_CHECK(decoded.body.empty(), toQString(body));
        return;
    }
    const json::object &object = reply.get_object();
    FUZZ_CHECK(decoded.body.size() == object.size(), toQString(body));
    for (const auto &member : object) {
        const json::value *kept = decoded.body.if_contains(member.key());
        FUZZ_CHECK(kept, toQString(body));
        if (member.key() != "list" || !member.value().is_array()) {
            FUZZ_CHECK(fuzz::sameJson(member.value(), *kept), toQString(body));
            continue;
        }
        const json::array &all = member.value().get_array();
        FUZZ_CHECK(decoded.listReceived == all.size() && kept->is_array(), toQString(body));
        const size_t count = limit ? std::min(*limit, all.size()) : all.size();
        FUZZ_CHECK(kept->get_array().size() == count, toQString(body));
        for (size_t i = 0; i < count; ++i)
            FUZZ_CHECK(fuzz::sameJson(all[i], kept->get_array()[i]), toQString(body));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view body = bytesOf(data, size);
    const QString bodyText = QString::fromUtf8(body.data(), qsizetype(body.size()));
    checkTextRules(bodyText);

    boost::system::error_code error;
    const json::value reply = parseJson(body, error);
    // The QString overload goes through UTF-16; a body that decoded is valid
    // UTF-8, so it must decode the same way.
    boost::system::error_code textError;
    const json::value fromText = parseJson(bodyText, textError);
    if (!error)
        FUZZ_CHECK(!textError && fuzz::sameJson(reply, fromText));
    checkDecoder(body, error, reply);
    if (error)
        return 0;

    checkWritten(orvanta::serialize(reply), reply);
    if (reply.is_object())
        checkWritten(orvanta::serialize(reply.get_object()), reply);

    int budget = kMaxValues;
    walk(reply, budget);
    if (reply.is_object()) {
        const json::object &object = reply.get_object();
        fuzz::showOnBrowseScreen(object, categoriesOf(object), object);
    }
    return 0;
}
