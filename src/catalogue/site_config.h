#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace orvanta {

// One member of the site configuration, as the service sent it.
//
// Absent (not sent) and null are kept apart from each other and from an
// empty text, and the JSON type stays knowable, so that each reader applies
// its own rule: the browse screen keeps its defaults for absent or null
// members, the update check reads every member in text form, and the
// announcement refuses a notice that is not text.
class SiteConfigValue
{
public:
    enum class Kind { Absent, Null, Text, Number, Boolean, List, Object };

    // An absent member.
    SiteConfigValue() = default;
    // The member a lookup found, or nullptr for an absent one.
    explicit SiteConfigValue(const json::value *value);

    Kind kind() const { return m_kind; }
    bool isAbsent() const { return m_kind == Kind::Absent; }
    bool isNull() const { return m_kind == Kind::Null; }
    // Absent or null: the reader's default applies.
    bool isMissing() const { return isAbsent() || isNull(); }
    // A JSON string, the empty string included.
    bool isText() const { return m_kind == Kind::Text; }

    // The text form: a string as it is (an empty one stays empty), a number
    // in decimal ("2", "1.5"), true/false, a list or object as compact JSON;
    // nothing when the member is absent or null.
    std::optional<QString> text() const;
    // The text form, or fallback when the member is absent or null.
    QString textOr(const QString &fallback = {}) const;

    // The value itself; null for an absent member.
    const json::value &json() const { return m_value; }

private:
    Kind m_kind = Kind::Absent;
    json::value m_value;
};

// The site configuration: the object under "data" in the reply to the
// "config" action. A small value, cheap to copy; parsing never fails.
//
//     const SiteConfig config = SiteConfig::fromReply(co_await Api::getConfig());
//     if (config.hasData())
//         name = config.appName().textOr(name);
//
// Deployments without a "config" action answer it like "list", so a reply
// without "data" is ordinary; it reads as Data::Absent with every member
// absent. So do an empty reply (failed request) and "data": null
// (Data::Null) or a "data" that is not an object (Data::NotObject): the
// callers tell these apart where their rules differ.
class SiteConfig
{
public:
    enum class Data { Absent, Null, NotObject, Object };

    // As for a reply without "data".
    SiteConfig() = default;
    // Reads a reply as Api::getConfig returns it (the whole reply object).
    static SiteConfig fromReply(const json::object &reply);

    Data data() const { return m_data; }
    // "data" is an object; only then can any member be present.
    bool hasData() const { return m_data == Data::Object; }

    SiteConfigValue appName() const { return value("app_name"); }
    SiteConfigValue appVersion() const { return value("app_version"); }
    SiteConfigValue appSiteUrl() const { return value("app_site_url"); }
    SiteConfigValue appNotice() const { return value("app_notice"); }
    SiteConfigValue appUpdateDesc() const { return value("app_update_desc"); }
    SiteConfigValue appDownloadPc() const { return value("app_download_pc"); }
    SiteConfigValue appDownloadUrl() const { return value("app_download_url"); }
    SiteConfigValue area() const { return value("area"); }

    // Any member of "data" by name.
    SiteConfigValue value(std::string_view key) const;

    // The region names "area" offers: a list gives the text form of each
    // element in order (a null element as an empty text); a non-empty text
    // is split at every "," with the pieces kept as they are (untrimmed,
    // empty ones too). Anything else, the empty text included, gives
    // nothing, and the reader keeps what it had.
    std::optional<QStringList> areaNames() const;

private:
    Data m_data = Data::Absent;
    json::object m_members;
};

} // namespace orvanta
