#pragma once

#include "core/json.h"

#include <QString>

#include <string_view>

namespace orvanta {

// A catalogue text as the screens show it. Stock servers store names and
// synopses HTML-escaped ("Sam O&#039;Neil", "A &amp; B", "&nbsp;"), so
// character references are decoded here, for display only: records, and
// what is stored of them, keep the text exactly as it was sent.
//
// Decoded: the named references of HTML 4 (the Latin-1 set, the symbols and
// Greek letters, and the specials such as &amp; &lt; &gt; &quot; &euro;)
// plus &apos;, decimal (&#39;) and hex (&#x27;) references; a numeric one
// in 128..159 means the Windows-1252 character, as browsers read it. A
// non-breaking space, however written, becomes a plain space (U+0020): a
// synopsis padded with runs of &nbsp; should wrap like ordinary text.
// A reference without its ";", with an unknown name, or naming no
// character (0, a surrogate, beyond U+10FFFF) stays as it is. One pass
// only: "&amp;lt;" shows as "&lt;".
QString displayText(const QString &text);

// A member's text form (textOf), decoded for display.
QString displayText(const json::object &record, std::string_view key);

} // namespace orvanta
