/*
 * Reads the site configuration out of a service reply and answers typed lookups on it. fromReply
 * records what "data" was and copies its members only when it is an object; value wraps a lookup
 * in a SiteConfigValue, which text and areaNames then interpret by kind.
 */
#include "site_config.h"

namespace orvanta {

namespace {

SiteConfigValue::Kind kindOf(const json::value &value)
{
    using Kind = SiteConfigValue::Kind;
    switch (value.kind()) {
    case json::kind::null:
        return Kind::Null;
    case json::kind::string:
        return Kind::Text;
    // The three numeric kinds of the JSON library count as one here.
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_:
        return Kind::Number;
    case json::kind::bool_:
        return Kind::Boolean;
    case json::kind::array:
        return Kind::List;
    case json::kind::object:
        return Kind::Object;
    }
    return Kind::Null;
}

} // namespace

SiteConfigValue::SiteConfigValue(const json::value *value)
{
    // The defaults already describe an absent member.
    if (!value)
        return;
    m_kind = kindOf(*value);
    // Copied, so the value stays usable after the reply or configuration is gone.
    m_value = *value;
}

std::optional<QString> SiteConfigValue::text() const
{
    if (isMissing())
        return std::nullopt;
    return textOf(m_value);
}

QString SiteConfigValue::textOr(const QString &fallback) const
{
    return text().value_or(fallback);
}

SiteConfig SiteConfig::fromReply(const json::object &reply)
{
    SiteConfig config;
    const json::value *data = member(reply, "data");
    if (!data)
        config.m_data = Data::Absent;
    else if (data->is_null())
        config.m_data = Data::Null;
    else if (!data->is_object())
        config.m_data = Data::NotObject;
    else {
        config.m_data = Data::Object;
        config.m_members = data->get_object();
    }
    return config;
}

SiteConfigValue SiteConfig::value(std::string_view key) const
{
    // m_members is empty unless "data" was an object, so every key then reads as absent.
    return SiteConfigValue(member(m_members, key));
}

std::optional<QStringList> SiteConfig::areaNames() const
{
    // Kept in a local because the loop below walks an array owned by this value.
    const SiteConfigValue area = this->area();
    if (area.kind() == SiteConfigValue::Kind::List) {
        QStringList names;
        for (const json::value &element : area.json().get_array())
            names << textOf(element);
        return names;
    }
    if (area.isText() && !area.json().get_string().empty())
        return toQString(area.json().get_string()).split(QLatin1Char(','));
    return std::nullopt;
}

} // namespace orvanta
