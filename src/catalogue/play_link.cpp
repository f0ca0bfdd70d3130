#include "play_link.h"

#include "platform/platform.h"

#include <QUrl>

namespace orvanta {

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters that stand for themselves after the host: the unreserved ones
// and the delimiters a path and query use.
bool keptAsIs(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("-._~:/?#@!$&'()*+,;=").contains(c);
}

} // namespace

bool isDirectLink(const QString &link)
{
    const QString lower = link.toLower();
    for (const char *marker : {".m3u8", ".mp4", ".flv", ".mkv", "playlist.m3u8"}) {
        if (lower.contains(QLatin1String(marker)))
            return true;
    }
    return link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://"));
}

QString refererFor(const QString &link)
{
    const qsizetype query = link.indexOf(u'?');
    return query < 0 ? link : link.left(query);
}

std::optional<QString> mediaAddressFor(const QString &link)
{
    const bool web = link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                     link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!web)
        return std::nullopt;
    // The host is taken as it is; everything after it is escaped where a
    // URL requires, keeping the escapes the link already has.
    const QByteArray bytes = link.toUtf8();
    const qsizetype hostStart = bytes.indexOf("://") + 3;
    qsizetype rest = hostStart;
    while (rest < bytes.size() && bytes[rest] != '/' && bytes[rest] != '?' && bytes[rest] != '#')
        ++rest;
    QByteArray address = bytes.left(rest);
    for (qsizetype i = rest; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool escape = c == '%' && i + 2 < bytes.size() && isHex(bytes[i + 1]) && isHex(bytes[i + 2]);
        if (keptAsIs(c) || escape)
            address += c;
        else
            address += '%' + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
    }
    const QString text = QString::fromUtf8(address);
    if (!platform::isWebAddress(QUrl(text, QUrl::StrictMode)))
        return std::nullopt;
    return text;
}

} // namespace orvanta
