/*
 * Answers one catalogue query with a JSON body, working only from the catalogue and parameters it
 * is given and keeping no state between calls. The action picks either the config reply or a
 * listing. A listing turns the parameters into a filter, collects pointers to the matching titles,
 * sorts them, cuts out one page and wraps it in an envelope. Both kinds of reply pass through the
 * same serializer, so their slashes are escaped alike.
 */
#include "replies.h"

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <string_view>

namespace demo {

namespace json = boost::json;

namespace {

constexpr int kDefaultPageSize = 20;
constexpr int kMaxPageSize = 100;

// PHP reads the last of repeated keys.
std::string param(const Params &params, const std::string &key)
{
    // A multimap keeps equal keys in insertion order, so the element before `last` is the newest.
    // A missing key and an empty value both come back as an empty string, and callers treat them
    // the same.
    const auto [first, last] = params.equal_range(key);
    return first == last ? std::string() : std::prev(last)->second;
}

// The whole text must be a number of at least 1 that fits an int. Empty text, "0", "-3", "12a" and
// an overflowing number all give nullopt.
std::optional<int> positive(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

struct YearRange
{
    int from = 0;
    int to = 0;
};

// "2023" or "1990-1999"; anything else matches no title.
std::optional<YearRange> yearRange(const std::string &text)
{
    const auto dash = text.find('-');
    if (dash == std::string::npos) {
        const auto year = positive(text);
        return year ? std::optional<YearRange>({*year, *year}) : std::nullopt;
    }
    // "1990-" leaves an empty half and so gives no range. The ends are not swapped: "1999-1990"
    // parses, but no year lies inside it.
    const auto from = positive(std::string_view(text).substr(0, dash));
    const auto to = positive(std::string_view(text).substr(dash + 1));
    return from && to ? std::optional<YearRange>({*from, *to}) : std::nullopt;
}

// An unset `type` or `level` does not filter, so a bad number there is ignored. Years and ids
// carry a separate "given" flag, so that unusable text matches nothing instead of everything.
struct Filter
{
    std::optional<int> type;
    bool yearGiven = false;
    std::optional<YearRange> years;
    std::string area;
    std::string words;
    std::optional<int> level;
    bool idsGiven = false;
    std::set<int> ids;

    bool matches(const Title &t) const
    {
        // A top-level category id also selects the titles of its subcategories.
        if (type && t.typeId != *type && t.parentTypeId != *type) return false;
        if (yearGiven && (!years || t.year < years->from || t.year > years->to)) return false;
        if (!area.empty() && t.area != area) return false;
        if (!words.empty() && t.name.find(words) == std::string::npos) return false;
        if (level && t.level != *level) return false;
        if (idsGiven && !ids.contains(t.id)) return false;
        return true;
    }
};

Filter filterFrom(const Params &params)
{
    Filter f;
    f.type = positive(param(params, "t"));
    const std::string year = param(params, "year");
    f.yearGiven = !year.empty();
    f.years = yearRange(year);
    f.area = param(params, "area");
    f.words = param(params, "wd");
    f.level = positive(param(params, "level"));
    const std::string ids = param(params, "ids");
    f.idsGiven = !ids.empty();
    // Unusable pieces are skipped: "3,,x,7" gives {3, 7}. At the last piece `comma` becomes the
    // text's size, so `start` moves past it and the loop ends.
    for (std::size_t start = 0; start <= ids.size();) {
        const std::size_t comma = std::min(ids.find(',', start), ids.size());
        if (const auto id = positive(std::string_view(ids).substr(start, comma - start))) f.ids.insert(*id);
        start = comma + 1;
    }
    return f;
}

json::object briefRecord(const Title &t)
{
    json::object brief;
    for (const char *key :
         {"vod_id", "vod_name", "type_id", "type_name", "vod_time", "vod_remarks", "vod_play_from"})
        if (const json::value *v = t.record.if_contains(key)) brief[key] = *v;
    return brief;
}

// PHP's encoder escapes every "/"; clients meet "http:\/\/..." in the wild.
std::string serializeLikePhp(const json::object &object)
{
    const std::string plain = json::serialize(object);
    std::string out;
    out.reserve(plain.size() + plain.size() / 16);
    for (char c : plain) {
        // In serialized JSON a slash can occur only inside a string, where "\/" means the same
        // character.
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

std::string listing(const Catalogue &catalogue, const Params &params, bool brief)
{
    const Filter filter = filterFrom(params);
    // These point into the catalogue's own titles, so records are copied only for the page that is
    // sent.
    std::vector<const Title *> matches;
    for (const Title &t : catalogue.titles)
        if (filter.matches(t)) matches.push_back(&t);

    const bool byHits = param(params, "by") == "hits";
    // Highest value first; equal values fall back to the higher id, which keeps page boundaries
    // steady between requests.
    std::stable_sort(matches.begin(), matches.end(), [byHits](const Title *a, const Title *b) {
        const auto ka = byHits ? a->hits : a->updated;
        const auto kb = byHits ? b->hits : b->updated;
        return ka != kb ? ka > kb : a->id > b->id;
    });

    const int page = positive(param(params, "pg")).value_or(1);
    // `pagesize` wins over `num`. The size is never below 1, so the division below cannot be by
    // zero.
    int size = positive(param(params, "pagesize"))
                   .value_or(positive(param(params, "num")).value_or(kDefaultPageSize));
    size = std::min(size, kMaxPageSize);
    const int total = int(matches.size());
    // Rounds up: 45 titles at 20 a page give 64 / 20 = 3 pages, and no titles give 0.
    const int pageCount = (total + size - 1) / size;

    json::array list;
    // Widened before multiplying, since a huge `pg` times the size would overflow an int. A page
    // past the end yields an empty list.
    const long long first = static_cast<long long>(page - 1) * size;
    for (long long i = first; i < total && i < first + size; ++i)
        list.push_back(brief ? json::value(briefRecord(*matches[std::size_t(i)]))
                             : json::value(matches[std::size_t(i)]->record));

    json::object envelope;
    envelope["code"] = 1;
    envelope["msg"] = "数据列表";
    envelope["page"] = page;
    envelope["pagecount"] = pageCount;
    // Sent as a string, unlike the numeric fields around it.
    envelope["limit"] = std::to_string(size);
    envelope["total"] = total;
    envelope["list"] = std::move(list);
    if (brief) {
        json::array classes;
        for (const Category &c : catalogue.categories)
            classes.push_back(
                json::object{{"type_id", c.id}, {"type_pid", c.parentId}, {"type_name", c.name}});
        envelope["class"] = std::move(classes);
    }
    return serializeLikePhp(envelope);
}

} // namespace

std::string reply(const Catalogue &catalogue, const Params &params)
{
    const std::string action = param(params, "ac");
    if (action.empty() || action == "list") return listing(catalogue, params, true);
    if (action == "videolist" || action == "detail") return listing(catalogue, params, false);
    if (action == "config") {
        json::object envelope;
        envelope["code"] = 1;
        envelope["msg"] = "获取成功";
        envelope["data"] = catalogue.config;
        return serializeLikePhp(envelope);
    }
    return {};
}

} // namespace demo
