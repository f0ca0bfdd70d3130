/*
 * Turns a record's picture field into a fully encoded web address or an empty text. pictureAddress
 * reads the member and logs refusals; resolvePictureAddress does the trimming, resolving and
 * scheme check.
 */
#include "picture_address.h"

#include "api.h"
#include "catalogue/fields.h"
#include "core/console.h"
#include "platform/platform.h"

#include <QUrl>

namespace orvanta {

QString resolvePictureAddress(const QString &address, const QString &base)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(trimmed);
    if (url.isRelative()) {
        // Site paths hang off the base the way the endpoint's path does, so
        // a base with a path of its own keeps it.
        QString siteText = base.trimmed();
        while (siteText.endsWith(QLatin1Char('/')))
            siteText.chop(1);
        QUrl site(siteText);
        site.setQuery(QString());
        site.setFragment(QString());
        site.setPath(site.path() + QLatin1Char('/'));
        url = site.resolved(url);
    }
    if (!platform::isWebAddress(url))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

QString pictureAddress(const json::object &video)
{
    const json::value *value = member(video, fields::vodPic);
    if (!value || value->is_null())
        return {};
    QString resolved;
    if (value->is_string())
        resolved = resolvePictureAddress(toQString(value->get_string()), Api::baseAddress());
    // A blank string just means no picture and is not reported.
    if (resolved.isEmpty() && !(value->is_string() && textOf(*value).trimmed().isEmpty()))
        console::line(QStringLiteral("Picture Address Refused: ") + textOf(*value));
    return resolved;
}

} // namespace orvanta
