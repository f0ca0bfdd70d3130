/*
 * Decodes HTML character references in catalogue text in a single left-to-right pass. displayText
 * finds each ampersand, copies the text before it, and hands the position to numericReference or
 * namedReference depending on whether "#" follows. Both parsers share one contract: they return
 * the length consumed and set the code, or return 0 and leave the code alone, in which case the
 * ampersand is copied literally. Named lookups go through a table built once from the two name
 * lists, while numeric ones use the Windows-1252 list for 128 to 159.
 */
#include "display_text.h"

#include <QHash>

#include <array>

namespace orvanta {

namespace {

// One row of the list below. Names are plain ASCII, so reading them with fromLatin1 is exact.
struct NamedReference
{
    const char *name;
    char32_t code;
};

// HTML 4's named references outside Latin-1 (which follows in order from
// U+00A0), plus &apos; and the upper-case forms HTML 5 keeps.
constexpr NamedReference kNamed[] = {
    {"quot", 34}, {"amp", 38}, {"apos", 39}, {"lt", 60}, {"gt", 62},
    {"QUOT", 34}, {"AMP", 38}, {"LT", 60}, {"GT", 62},
    {"OElig", 338}, {"oelig", 339}, {"Scaron", 352}, {"scaron", 353}, {"Yuml", 376},
    {"fnof", 402}, {"circ", 710}, {"tilde", 732},
    {"Alpha", 913}, {"Beta", 914}, {"Gamma", 915}, {"Delta", 916}, {"Epsilon", 917}, {"Zeta", 918},
    {"Eta", 919}, {"Theta", 920}, {"Iota", 921}, {"Kappa", 922}, {"Lambda", 923}, {"Mu", 924},
    {"Nu", 925}, {"Xi", 926}, {"Omicron", 927}, {"Pi", 928}, {"Rho", 929}, {"Sigma", 931},
    {"Tau", 932}, {"Upsilon", 933}, {"Phi", 934}, {"Chi", 935}, {"Psi", 936}, {"Omega", 937},
    {"alpha", 945}, {"beta", 946}, {"gamma", 947}, {"delta", 948}, {"epsilon", 949}, {"zeta", 950},
    {"eta", 951}, {"theta", 952}, {"iota", 953}, {"kappa", 954}, {"lambda", 955}, {"mu", 956},
    {"nu", 957}, {"xi", 958}, {"omicron", 959}, {"pi", 960}, {"rho", 961}, {"sigmaf", 962},
    {"sigma", 963}, {"tau", 964}, {"upsilon", 965}, {"phi", 966}, {"chi", 967}, {"psi", 968},
    {"omega", 969}, {"thetasym", 977}, {"upsih", 978}, {"piv", 982},
    {"ensp", 8194}, {"emsp", 8195}, {"thinsp", 8201}, {"zwnj", 8204}, {"zwj", 8205}, {"lrm", 8206},
    {"rlm", 8207}, {"ndash", 8211}, {"mdash", 8212}, {"lsquo", 8216}, {"rsquo", 8217},
    {"sbquo", 8218}, {"ldquo", 8220}, {"rdquo", 8221}, {"bdquo", 8222}, {"dagger", 8224},
    {"Dagger", 8225}, {"bull", 8226}, {"hellip", 8230}, {"permil", 8240}, {"prime", 8242},
    {"Prime", 8243}, {"lsaquo", 8249}, {"rsaquo", 8250}, {"oline", 8254}, {"frasl", 8260},
    {"euro", 8364}, {"image", 8465}, {"weierp", 8472}, {"real", 8476}, {"trade", 8482},
    {"alefsym", 8501}, {"larr", 8592}, {"uarr", 8593}, {"rarr", 8594}, {"darr", 8595},
    {"harr", 8596}, {"crarr", 8629}, {"lArr", 8656}, {"uArr", 8657}, {"rArr", 8658},
    {"dArr", 8659}, {"hArr", 8660}, {"forall", 8704}, {"part", 8706}, {"exist", 8707},
    {"empty", 8709}, {"nabla", 8711}, {"isin", 8712}, {"notin", 8713}, {"ni", 8715},
    {"prod", 8719}, {"sum", 8721}, {"minus", 8722}, {"lowast", 8727}, {"radic", 8730},
    {"prop", 8733}, {"infin", 8734}, {"ang", 8736}, {"and", 8743}, {"or", 8744}, {"cap", 8745},
    {"cup", 8746}, {"int", 8747}, {"there4", 8756}, {"sim", 8764}, {"cong", 8773},
    {"asymp", 8776}, {"ne", 8800}, {"equiv", 8801}, {"le", 8804}, {"ge", 8805}, {"sub", 8834},
    {"sup", 8835}, {"nsub", 8836}, {"sube", 8838}, {"supe", 8839}, {"oplus", 8853},
    {"otimes", 8855}, {"perp", 8869}, {"sdot", 8901}, {"lceil", 8968}, {"rceil", 8969},
    {"lfloor", 8970}, {"rfloor", 8971}, {"lang", 9001}, {"rang", 9002}, {"loz", 9674},
    {"spades", 9824}, {"clubs", 9827}, {"hearts", 9829}, {"diams", 9830},
};

// U+00A0 to U+00FF in order.
constexpr std::array<const char *, 96> kLatin1 = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// What browsers make of numeric references 128..159: Windows-1252; 0 where
// that code page has no character (the code point then stands).
constexpr std::array<char16_t, 32> kWindows1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Bounds the scan in namedReference. It has to grow if a longer name is added to either list,
// since such a name would otherwise never match.
constexpr qsizetype kLongestName = 8; // "thetasym"

const QHash<QString, char32_t> &namedReferences()
{
    // Built on the first call and constant afterwards; the language guarantees that a local static
    // is initialised once, even with concurrent callers.
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        for (const NamedReference &r : kNamed)
            t.insert(QString::fromLatin1(r.name), r.code);
        // The position in the list gives the code point, so the order of kLatin1 must not change:
        // "eacute" is at index 73, and 0xA0 + 73 is 0xE9.
        for (size_t i = 0; i < kLatin1.size(); ++i)
            t.insert(QString::fromLatin1(kLatin1[i]), char32_t(0xA0 + i));
        return t;
    }();
    return table;
}

// ASCII only on purpose: QChar's own letter tests would also accept accented and non-Latin
// letters, which no name in the table contains.
bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// Returns -1 for anything that is not a digit in the given base. Letters are valued first and then
// checked against the base, so "a" gives 10 in hex but -1 in decimal.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v < base ? v : -1;
}

// A numeric reference "&#...;" starting at text[at]; its length and
// character, or 0 when it is malformed or names no character.
qsizetype numericReference(QStringView text, qsizetype at, char32_t &code)
{
    // Skips "&#"; the caller has already checked that the "#" is there.
    qsizetype i = at + 2;
    int base = 10;
    if (i < text.size() && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    }
    // Remembered so that "&#;" and "&#x;", which have no digits, can be told apart from a value of
    // zero.
    const qsizetype digitsFrom = i;
    char32_t value = 0;
    bool tooLarge = false;
    // The bounds test must come before text[i] is read, as the text may end in the middle of a
    // number.
    for (int d; i < text.size() && (d = digitValue(text[i], base)) >= 0; ++i) {
        value = value * char32_t(base) + char32_t(d);
        // Clamping keeps the next step within 32 bits (0x110000 * 16 + 15 still fits). Without it
        // a long run of digits could wrap round to a valid code point. The loop still runs on to
        // the end of the digits.
        if (value > 0x10FFFF) {
            tooLarge = true;
            value = 0x110000; // stays above the limit without overflowing
        }
    }
    if (i == digitsFrom || i >= text.size() || text[i] != u';' || tooLarge)
        return 0;
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    // For example, 150 is 0x96, index 22, which gives U+2013, an en dash. 129 has a 0 entry and
    // stays U+0081.
    if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80] != 0)
        value = kWindows1252[value - 0x80];
    code = value;
    // Counts everything from the ampersand to the semicolon: "&#039;" gives 6.
    return i + 1 - at;
}

// A named reference "&name;" starting at text[at], as above.
qsizetype namedReference(QStringView text, qsizetype at, char32_t &code)
{
    qsizetype i = at + 1;
    // i - at - 1 is the number of name characters read so far. Stopping at the limit keeps a stray
    // ampersand before a long word cheap; the semicolon test below then rejects it.
    while (i < text.size() && i - at - 1 < kLongestName && isAsciiAlnum(text[i]))
        ++i;
    if (i == at + 1 || i >= text.size() || text[i] != u';')
        return 0;
    // The lookup is case-sensitive, as it must be: "dagger" and "Dagger" are different characters.
    const auto found = namedReferences().constFind(text.mid(at + 1, i - at - 1).toString());
    if (found == namedReferences().constEnd())
        return 0;
    code = found.value();
    return i + 1 - at;
}

} // namespace

QString displayText(const QString &text)
{
    // Text without an ampersand, the common case, is returned without building a new string.
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text;
    const QStringView view(text);
    QString out;
    // Enough for the whole result, because a reference is always longer than the character it
    // stands for.
    out.reserve(text.size());
    // Start of the input not yet copied to out. Everything before it has been dealt with.
    qsizetype from = 0;
    while (amp >= 0) {
        out.append(view.mid(from, amp - from));
        char32_t code = 0;
        // The size test covers an ampersand that is the last character of the text.
        const bool numeric = amp + 1 < view.size() && view[amp + 1] == u'#';
        const qsizetype length = numeric ? numericReference(view, amp, code) : namedReference(view, amp, code);
        if (length == 0) {
            out.append(u'&');
            // Moves past the ampersand alone, so a reference right behind it is still found:
            // "&&lt;" becomes "&<".
            from = amp + 1;
        } else {
            // Tested after decoding, so the named, decimal and hex spellings are all covered here.
            if (code == 0xA0)
                code = u' ';
            // Code points above U+FFFF become a surrogate pair, which a single QChar could not
            // hold.
            out.append(QString::fromUcs4(&code, 1));
            // Scanning resumes in the input behind the semicolon, so an ampersand just written to
            // out is never read again.
            from = amp + length;
        }
        amp = text.indexOf(u'&', from);
    }
    out.append(view.mid(from));
    return out;
}

QString displayText(const json::object &record, std::string_view key)
{
    return displayText(textOf(record, key));
}

} // namespace orvanta
