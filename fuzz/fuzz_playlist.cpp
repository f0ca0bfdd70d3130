// A title's play lists: the input holds "vod_play_from" and "vod_play_url"
// and is parsed into both forms the screens use. The rules are written out
// here a second time, the plain way, and both must agree.

#include "support.h"

#include "catalogue/records.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace orvanta;

namespace {

Episode expectedEpisode(const QString &piece)
{
    const QStringList parts = piece.split(u'$', Qt::KeepEmptyParts);
    return Episode{parts.at(0), parts.size() >= 2 ? parts.at(1) : parts.at(0)};
}

struct ExpectedSource
{
    QString name;
    QString list;
};

QList<ExpectedSource> expectedSources(const std::optional<QString> &from, const std::optional<QString> &urls)
{
    QList<ExpectedSource> out;
    if (!from)
        return out;
    const QStringList codes = from->split(QStringLiteral("$$$"), Qt::KeepEmptyParts);
    const QStringList lists = urls.value_or(QString()).split(QStringLiteral("$$$"), Qt::KeepEmptyParts);
    for (qsizetype i = 0; i < codes.size(); ++i)
        if (!codes[i].isEmpty())
            out.append({codes[i], i < lists.size() ? lists[i] : QString()});
    return out;
}

// A member as the service may send it: a string, null, absent, or (against
// the rules) another type, which counts as absent for the play lists.
enum class Shape { String, Null, Absent, Number, List };

void put(json::object &video, std::string_view key, Shape shape, const std::string &text)
{
    switch (shape) {
    case Shape::String:
        video[key] = json::string(text);
        break;
    case Shape::Null:
        video[key] = nullptr;
        break;
    case Shape::Absent:
        break;
    case Shape::Number:
        video[key] = 7;
        break;
    case Shape::List:
        video[key] = json::array{json::string(text)};
        break;
    }
}

std::optional<QString> readAs(Shape shape, const std::string &text)
{
    switch (shape) {
    case Shape::String:
        return toQString(text);
    case Shape::Number:
    case Shape::List:
        return QString(); // present, but no text: no play lists
    default:
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Strings first in most inputs: keep the shapes at the end.
    const std::string from = input.ConsumeRandomLengthString();
    const std::string urls = input.ConsumeRandomLengthString();
    const auto fromShape = Shape(input.ConsumeIntegralInRange(0, 4));
    const auto urlsShape = Shape(input.ConsumeIntegralInRange(0, 4));

    json::object video;
    video["vod_id"] = 1;
    put(video, "vod_play_from", fromShape, from);
    put(video, "vod_play_url", urlsShape, urls);
    const std::optional<QString> fromText = fromShape == Shape::Absent || fromShape == Shape::Null
                                                ? std::nullopt
                                                : readAs(fromShape, from);

    const QList<ExpectedSource> expected = expectedSources(fromText, readAs(urlsShape, urls));
    const QList<PlaySource> sources = parsePlaySources(video);
    const QList<PackedSource> packed = parsePackedSources(video);
    FUZZ_CHECK(sources.size() == expected.size());
    FUZZ_CHECK(packed.size() == expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Both forms name the same source at the same index.
        FUZZ_CHECK(sources[i].name == expected[i].name && packed[i].name == expected[i].name, expected[i].name);
        FUZZ_CHECK(packed[i].urls == expected[i].list, expected[i].list);
        const QStringList pieces = expected[i].list.split(u'#', Qt::KeepEmptyParts);
        FUZZ_CHECK(!sources[i].episodes.isEmpty());
        FUZZ_CHECK(sources[i].episodes.size() == pieces.size());
        // The player splits the packed list when it picks the source; an
        // episode index must name the same episode there.
        FUZZ_CHECK(parseEpisodes(packed[i].urls) == sources[i].episodes);
        for (qsizetype e = 0; e < pieces.size(); ++e) {
            FUZZ_CHECK(sources[i].episodes[e] == expectedEpisode(pieces[e]), pieces[e]);
            FUZZ_CHECK(parseEpisode(pieces[e]) == sources[i].episodes[e], pieces[e]);
        }
    }

    // The raw texts as one play list and as one episode, whatever they hold.
    const QString whole = toQString(from);
    const QList<Episode> episodes = parseEpisodes(whole);
    FUZZ_CHECK(episodes.size() == whole.count(u'#') + 1);
    FUZZ_CHECK(parseEpisode(whole) == expectedEpisode(whole), whole);
    return 0;
}
