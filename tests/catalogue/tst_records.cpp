/*
 * Runs the catalogue's readers of video records over tables of input and expected output: play
 * sources, synopsis and actor text, HTML entities, picture addresses, video ids, integers and
 * serialized JSON. A slot with a matching _data slot runs once per row, and the names and types in
 * addColumn and QFETCH have to agree. Rows written as JSON go through parseJson first, so they
 * also pin what happens to numbers beyond 64 bits or the range of a double. The base address in
 * Api outlives a single call, so the one test that sets it clears it again at its end.
 */
#include "catalogue/api.h"
#include "catalogue/display_text.h"
#include "catalogue/picture_address.h"
#include "catalogue/records.h"
#include "support/console_capture.h"

#include <QTest>

using namespace orvanta;

namespace {

// A nullopt leaves the key out of the record altogether, which is a different input from a key
// holding an empty text.
Record video(const std::optional<QString> &from, const std::optional<QString> &urls)
{
    Record r;
    if (from)
        r["vod_play_from"] = toStd(*from);
    if (urls)
        r["vod_play_url"] = toStd(*urls);
    return r;
}

// "a:1=url1,2=url2;b:1=alt1" describes the expected sources.
QString describe(const QList<PlaySource> &sources)
{
    // An empty episode prints as "=", so "b:=" means a source with one episode lacking both name
    // and address, while "b:" would mean a source with no episodes.
    QStringList out;
    for (const PlaySource &s : sources) {
        QStringList eps;
        for (const Episode &e : s.episodes)
            eps << e.name + QLatin1Char('=') + e.url;
        out << s.name + QLatin1Char(':') + eps.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char(';'));
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void playSources_data()
    {
        QTest::addColumn<std::optional<QString>>("from");
        QTest::addColumn<std::optional<QString>>("urls");
        QTest::addColumn<QString>("expected");
        using O = std::optional<QString>;
        // "$$$" parts the sources in both members, "#" parts the episodes of one source and "$"
        // parts label from address. Codes and lists pair up by position: a takes "1$url1#2$url2"
        // and b takes "1$alt1".
        QTest::newRow("two sources") << O("a$$$b") << O("1$url1#2$url2$$$1$alt1") << "a:1=url1,2=url2;b:1=alt1";
        // A code without a list of its own still becomes a source, with one empty episode rather
        // than none.
        QTest::newRow("missing second list") << O("a$$$b") << O("1$url1") << "a:1=url1;b:=";
        // "$$$b" splits into an empty code and "b". The nameless source is dropped only after the
        // pairing, so b gets the second list and not "1$url1".
        QTest::newRow("empty first code keeps lists in place") << O("$$$b") << O("1$url1$$$1$alt1") << "b:1=alt1";
        QTest::newRow("empty trailing code") << O("a$$$") << O("1$url1") << "a:1=url1";
        // The codes decide how many sources there are; the second list has no code to belong to.
        QTest::newRow("extra list ignored") << O("a") << O("1$url1#2$url2$$$1$alt1") << "a:1=url1,2=url2";
        // The empty piece after the last "#" stays as an empty episode. Dropping such pieces would
        // shift the index of later episodes, as "double hash" shows: "2" remains third.
        QTest::newRow("trailing hash") << O("a") << O("1$url1#") << "a:1=url1,=";
        QTest::newRow("double hash") << O("a") << O("1$url1##2$url2") << "a:1=url1,=,2=url2";
        // Without a "$" the whole piece serves as both label and address.
        QTest::newRow("bare address") << O("a") << O("url1") << "a:url1=url1";
        QTest::newRow("third part ignored") << O("a") << O("1$url1$x") << "a:1=url1";
        QTest::newRow("empty label") << O("a") << O("$url1") << "a:=url1";
        QTest::newRow("empty address") << O("a") << O("1$") << "a:1=";
        // A list without codes gives no source, whereas codes without lists, in the next row, give
        // each source one empty episode.
        QTest::newRow("no codes") << O() << O("1$url1") << "";
        QTest::newRow("no lists") << O("a$$$b") << O() << "a:=;b:=";
    }
    void playSources()
    {
        QFETCH(std::optional<QString>, from);
        QFETCH(std::optional<QString>, urls);
        QFETCH(QString, expected);
        const Record r = video(from, urls);
        QCOMPARE(describe(parsePlaySources(r)), expected);

        // The packed form keeps the same sources in the same places.
        const QList<PackedSource> packed = parsePackedSources(r);
        const QList<PlaySource> expanded = parsePlaySources(r);
        // QCOMPARE leaves the test when it fails, so comparing the sizes first keeps expanded[i]
        // within range in the loop.
        QCOMPARE(packed.size(), expanded.size());
        for (qsizetype i = 0; i < packed.size(); ++i) {
            QCOMPARE(packed[i].name, expanded[i].name);
            // Packed sources hold their episode list as unparsed text; parsing it later has to
            // give the same episodes as parsing everything at once.
            QCOMPARE(parseEpisodes(packed[i].urls), expanded[i].episodes);
        }
    }

    void nonTextPlayMembersGiveNoEpisodes()
    {
        Record r;
        // A number in place of the codes gives no sources. Once the code is a text, the array in
        // place of the lists acts like an absent list, so "a" gets its single empty episode.
        r["vod_play_from"] = 12;
        r["vod_play_url"] = json::array{1, 2};
        QVERIFY(parsePlaySources(r).isEmpty());
        r["vod_play_from"] = "a";
        QCOMPARE(describe(parsePlaySources(r)), QStringLiteral("a:="));
    }

    void textRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Tags vanish with nothing put in their place, so the gap between the words comes from the
        // entity alone, which this rule leaves undecoded.
        QTest::newRow("tags go, entities stay") << "synopsis" << "<p>Hello<br/>&nbsp;world</p>" << "Hello&nbsp;world";
        QTest::newRow("lone < stays") << "synopsis" << "a < b" << "a < b";
        // Everything from "<" to the next ">" goes, here "< b >", and the space on either side of
        // it remains, giving two in a row.
        QTest::newRow("stray < eats to next >") << "synopsis" << "a < b > c" << "a  c";
        QTest::newRow("whitespace kept") << "synopsis" << "  x\n<b>y</b> " << "  x\ny ";
        // Each comma turns into " / " and the names are not trimmed, so the space sent before C
        // follows the one from the separator.
        QTest::newRow("actors") << "actors" << "A,B, C" << "A / B /  C";
        QTest::newRow("no comma") << "actors" << "Solo" << "Solo";
        QTest::newRow("empty") << "actors" << "" << "";
    }
    void textRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(rule == QLatin1String("synopsis") ? plainSynopsis(input) : actorLine(input), expected);
    }

    void displayText_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal apostrophe") << "Sam O&#039;Neil" << "Sam O'Neil";
        QTest::newRow("ampersand") << "A+B 计划 &amp; 朋友们" << "A+B 计划 & 朋友们";
        QTest::newRow("what escaping makes")
            << "&lt;b&gt; &quot;q&quot; &apos;a&apos; &#39;" << "<b> \"q\" 'a' '";
        // The named, decimal and hexadecimal forms all end as an ordinary space rather than
        // U+00A0, and neither runs nor ends are trimmed.
        QTest::newRow("nbsp is a plain space") << "&nbsp;&nbsp;简介&#160;x&#xA0;" << "  简介 x ";
        QTest::newRow("hex either case") << "&#x4E2D;&#X6587;&#x4e00;" << "中文一";
        // 0x1F600 is 128512. It needs two UTF-16 units in a QString, so the expected text is built
        // from UTF-32.
        QTest::newRow("beyond the BMP") << "&#x1F600;&#128512;" << QString::fromUcs4(U"\U0001F600\U0001F600");
        QTest::newRow("Latin-1 names") << "Am&eacute;lie &Eacute;&copy;&yuml;&frac12;" << "Amélie É©ÿ½";
        QTest::newRow("other HTML names") << "&euro;&mdash;&hellip;&ldquo;&alpha;&hearts;" << "€—…“α♥";
        // Names are matched by exact case, with a few capital forms known as well: "&AMP;" decodes
        // here, yet "&Amp;" stays as sent in a later row.
        QTest::newRow("upper-case specials") << "&AMP;&LT;" << "&<";
        // Numbers from 128 to 159 are read as Windows-1252 bytes: 150 is the en dash, 146 the
        // right single quote and 128 the euro sign. A byte with no character there, such as 129,
        // keeps its own code point.
        QTest::newRow("Windows-1252 numbers") << "&#150;&#146;&#128;" << "–’€";
        QTest::newRow("no character in 1252 stands") << "&#129;" << QString(QChar(0x81));
        // Decoded output is not scanned again: "&amp;amp;" becomes "&amp;" and stops there. A
        // second pass would turn text that was meant literally into markup.
        QTest::newRow("decoded once") << "&amp;amp; &amp;lt;" << "&amp; &lt;";
        QTest::newRow("unknown name") << "&foo; &Amp;" << "&foo; &Amp;";
        QTest::newRow("no semicolon") << "AT&T &amp &#65 &#x41" << "AT&T &amp &#65 &#x41";
        QTest::newRow("bare ampersands") << "& &; &#; &#x; a&" << "& &; &#; &#x; a&";
        // Zero, a lone surrogate, a value above 0x10FFFF and a number too large for 64 bits all
        // stay as sent, neither wrapped round nor replaced.
        QTest::newRow("names no character")
            << "&#0; &#xD800; &#x110000; &#99999999999999999999;"
            << "&#0; &#xD800; &#x110000; &#99999999999999999999;";
        QTest::newRow("name too long") << "&thetasymx;" << "&thetasymx;";
        QTest::newRow("plain text") << "三体 第2季" << "三体 第2季";
        QTest::newRow("empty") << "" << "";
    }
    void displayText()
    {
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        // The slot's own name hides the function inside this class, so the namespace has to be
        // spelled out.
        QCOMPARE(orvanta::displayText(sent), shown);
    }

    void pictureAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("resolved"); // empty: refused
        const QString site = "https://vod.example.org";
        QTest::newRow("absolute https") << site << "https://img.example.org/a.jpg" << "https://img.example.org/a.jpg";
        QTest::newRow("absolute http") << site << "http://img.example.org/a.jpg" << "http://img.example.org/a.jpg";
        // The scheme and host come back in lower case; the path keeps its capitals, since a server
        // may tell them apart.
        QTest::newRow("scheme and host in capitals")
            << site << "HTTPS://IMG.example.org/A.jpg" << "https://img.example.org/A.jpg";
        QTest::newRow("protocol-relative, https base")
            << site << "//img.example.org/cover/a.jpg" << "https://img.example.org/cover/a.jpg";
        QTest::newRow("protocol-relative, http base")
            << "http://127.0.0.1:8700" << "//img.example.org/a.jpg" << "http://img.example.org/a.jpg";
        QTest::newRow("site path") << site << "upload/vod/20240101/a.jpg"
                                   << "https://vod.example.org/upload/vod/20240101/a.jpg";
        QTest::newRow("rooted site path") << site << "/upload/vod/a.jpg" << "https://vod.example.org/upload/vod/a.jpg";
        QTest::newRow("base with port and slash")
            << "http://127.0.0.1:8700/" << "upload/a.jpg" << "http://127.0.0.1:8700/upload/a.jpg";
        QTest::newRow("base with a path keeps it")
            << "https://x.org/cms" << "upload/a.jpg" << "https://x.org/cms/upload/a.jpg";
        QTest::newRow("rooted path leaves the base's path")
            << "https://x.org/cms/" << "/upload/a.jpg" << "https://x.org/upload/a.jpg";
        QTest::newRow("white space around") << site << " \tupload/a.jpg\n" << "https://vod.example.org/upload/a.jpg";
        // Characters outside ASCII are percent-encoded as UTF-8, three bytes for each of the two
        // here, and the space becomes %20.
        QTest::newRow("spaces and Chinese encoded")
            << site << "upload/海报 1.jpg" << "https://vod.example.org/upload/%E6%B5%B7%E6%8A%A5%201.jpg";
        QTest::newRow("ftp refused") << site << "ftp://img.example.org/a.jpg" << "";
        QTest::newRow("own resources refused") << site << "qrc:/assets/images/logo.png" << "";
        QTest::newRow("local file refused") << site << "file:///etc/passwd" << "";
        // In URL syntax "C:" reads as a scheme, so a drive path must not pass for a path on the
        // site.
        QTest::newRow("Windows path refused") << site << "C:/posters/a.jpg" << "";
        QTest::newRow("data refused") << site << "data:image/png;base64,AAAA" << "";
        QTest::newRow("script refused") << site << "javascript:alert(1)" << "";
        QTest::newRow("http without host refused") << site << "http:/a.jpg" << "";
        QTest::newRow("site path without a web base") << "" << "upload/a.jpg" << "";
        QTest::newRow("empty") << site << "" << "";
        QTest::newRow("blank") << site << "   " << "";
    }
    void pictureAddress()
    {
        QFETCH(QString, base);
        QFETCH(QString, address);
        QFETCH(QString, resolved);
        QCOMPARE(resolvePictureAddress(address, base), resolved);
    }

    // "vod_pic" against the catalogue's address; a refused value says so.
    void pictureAddressOfRecord_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<QString>("consoleLine");
        QTest::newRow("site path") << R"({"vod_pic":"upload/a.jpg"})" << "http://127.0.0.1:8700/upload/a.jpg" << "";
        QTest::newRow("absent") << R"({})" << "" << "";
        QTest::newRow("null") << R"({"vod_pic":null})" << "" << "";
        QTest::newRow("empty") << R"({"vod_pic":""})" << "" << "";
        // Absent, null and empty members mean no picture and log nothing. Any other refused value
        // is logged as it was sent, with a value that is not text written as JSON.
        QTest::newRow("number") << R"({"vod_pic":5})" << ""
                                << "Picture Address Refused: 5";
        QTest::newRow("object") << R"({"vod_pic":{"src":"a.jpg"}})" << ""
                                << R"(Picture Address Refused: {"src":"a.jpg"})";
        QTest::newRow("ftp") << R"({"vod_pic":"ftp://h/a.jpg"})" << ""
                             << "Picture Address Refused: ftp://h/a.jpg";
    }
    void pictureAddressOfRecord()
    {
        QFETCH(QString, record);
        QFETCH(QString, resolved);
        QFETCH(QString, consoleLine);
        Api::setBaseAddress(QStringLiteral("http://127.0.0.1:8700"));
        // The capture has to exist before the address is read, or the refusal line would be
        // missed.
        orvanta::test::ConsoleCapture console;
        boost::system::error_code ec;
        const json::value v = parseJson(record, ec);
        QVERIFY(!ec);
        QCOMPARE(orvanta::pictureAddress(v.as_object()), resolved);
        // The whole list is compared, so a second line, or any line for a silent row, fails the
        // test.
        QCOMPARE(console.lines(), consoleLine.isEmpty() ? QStringList() : QStringList{consoleLine});
        Api::setBaseAddress(QString());
    }

    void videoIdTextForm_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number") << R"({"vod_id": 123})" << "123";
        // An id sent as text is not turned into a number, so its leading zero survives.
        QTest::newRow("numeric string") << R"({"vod_id": "0123"})" << "0123";
        QTest::newRow("whole double") << R"({"vod_id": 42.0})" << "42";
        // This is 2^53 + 1, which a double cannot hold; going through one would give
        // 9007199254740992, another video's id.
        QTest::newRow("big number") << R"({"vod_id": 9007199254740993})" << "9007199254740993";
        // A whole value that does not fit 64 bits keeps the text of the double instead of being
        // cast to an integer. The next row does the same below -2^63, about -9.22e18.
        QTest::newRow("whole number past 64 bits") << R"({"vod_id": 1e300})" << "1e+300";
        QTest::newRow("negative past 64 bits") << R"({"vod_id": -9.3e18})" << "-9.3e+18";
        // The parser accepts 1e400 without an error and hands over infinity, so readers have to
        // cope with it.
        QTest::newRow("out of double range") << R"({"vod_id": 1e400})" << "inf";
        QTest::newRow("null") << R"({"vod_id": null})" << "";
        QTest::newRow("absent") << R"({})" << "";
    }
    void videoIdTextForm()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        boost::system::error_code ec;
        const json::value v = parseJson(json, ec);
        QVERIFY(!ec);
        QCOMPARE(videoIdOf(v.as_object()), expected);
    }

    // Whatever a parsed reply holds, what we write parses again.
    void serializedTextParses_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        // JSON has no way to write infinity, so null stands in its place and the output stays
        // valid.
        QTest::newRow("beyond double range") << "[1e400,-1e400]" << "[null,null]";
        // The replacement reaches into nested objects and lists, but the text "1e400" is no number
        // and stays.
        QTest::newRow("nested") << R"({"a":{"b":[1,1e400]},"c":"1e400"})" << R"({"a":{"b":[1,null]},"c":"1e400"})";
        QTest::newRow("finite numbers untouched") << "[7,1e300,-0.5]" << "[7,1E300,-5E-1]";
    }
    void serializedTextParses()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        boost::system::error_code ec;
        const json::value value = parseJson(json, ec);
        QVERIFY(!ec);
        const std::string text = orvanta::serialize(value);
        QCOMPARE(toQString(text), expected);
        // The overload for a bare object has to write the same text as the one for a value.
        if (value.is_object())
            QCOMPARE(toQString(orvanta::serialize(value.get_object())), expected);
        parseJson(text, ec);
        QVERIFY(!ec);
    }

    void integersFromNumbersOrText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<bool>("valid");
        QTest::newRow("number") << "7" << qint64(7) << true;
        QTest::newRow("string") << "\"7\"" << qint64(7) << true;
        QTest::newRow("zero string") << "\"0\"" << qint64(0) << true;
        QTest::newRow("word") << "\"abc\"" << qint64(0) << false;
        QTest::newRow("fraction") << "7.5" << qint64(0) << false;
        QTest::newRow("null") << "null" << qint64(0) << false;
        QTest::newRow("array") << "[7]" << qint64(0) << false;
        QTest::newRow("whole double") << "7.0" << qint64(7) << true;
        QTest::newRow("whole double past 64 bits") << "1e300" << qint64(0) << false;
        QTest::newRow("negative past 64 bits") << "-9.3e18" << qint64(0) << false;
        // 2^63 is one more than the largest qint64. That largest value rounds up to 2^63 as a
        // double, so a range check using "<=" on doubles would let this through to an overflowing
        // cast.
        QTest::newRow("2^63 exactly") << "9223372036854775808.0" << qint64(0) << false;
        QTest::newRow("out of double range") << "1e400" << qint64(0) << false;
        QTest::newRow("past 64 bits as text") << "\"99999999999999999999\"" << qint64(0) << false;
    }
    void integersFromNumbersOrText()
    {
        QFETCH(QString, json);
        QFETCH(qint64, expected);
        QFETCH(bool, valid);
        boost::system::error_code ec;
        const auto n = integerOf(parseJson(json, ec));
        QCOMPARE(n.has_value(), valid);
        // The 0 in invalid rows only fills the column and is not compared.
        if (valid)
            QCOMPARE(*n, expected);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
