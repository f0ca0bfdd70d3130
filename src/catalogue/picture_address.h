#pragma once

#include "core/json.h"

#include <QString>

namespace orvanta {

// Where a picture is loaded from: an http or https address, or an empty
// text when there is nothing to load.
//
// Stock servers pass picture addresses through as their administrators
// stored them: besides absolute ones, "//host/a.jpg" (which takes the
// scheme of base) and, without a picture host, site paths such as
// "upload/vod/a.jpg" or "/upload/vod/a.jpg" (resolved against base, where
// the site lives). Whatever is still not http or https after that is
// refused: a picture never comes from local files or the program's own
// resources, which is what QML would make of a relative or "qrc:" address.
// Surrounding white space is dropped.
QString resolvePictureAddress(const QString &address, const QString &base);

// A record's "vod_pic" resolved against the catalogue's base address. Only
// a string is an address; a refused one (a non-string included) is
// reported on the console as "Picture Address Refused: " and the value.
// Call it once per record received, not per redraw.
QString pictureAddress(const json::object &video);

} // namespace orvanta
