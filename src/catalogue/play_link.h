#pragma once

#include <QString>

#include <optional>

namespace orvanta {

// The rules for an episode's link, as the catalogue gives it.

// A link the media engine opens itself, by extension or by its http(s)
// prefix; any other link is a web page that would have to be resolved.
bool isDirectLink(const QString &link);

// The Referer sent with a link: the link without its query string.
QString refererFor(const QString &link);

// The address handed to the engine for a direct link: the link with every
// character a URL may not hold percent-encoded (catalogues send spaces, "|"
// and stray "%" in queries). None unless the link is an http or https
// address with a host: the engine must not read files or other protocols.
std::optional<QString> mediaAddressFor(const QString &link);

} // namespace orvanta
