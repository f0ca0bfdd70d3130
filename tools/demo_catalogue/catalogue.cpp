/*
 * Generates a complete demo catalogue in memory from fixed word tables: categories, titles with
 * their JSON records, and the site configuration. generate() walks the sections in order and lets
 * one Builder make each title. A title draws from its own Rng, seeded by its id, so extra draws in
 * one title do not shift the draws of the next; only the set of used names carries over. Fixed ids
 * get special traits through roleOf(), which the drawing code consults along the way. posters()
 * runs afterwards on the finished catalogue and derives the artwork data from the records.
 */
#include "catalogue.h"

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

namespace demo {

namespace json = boost::json;

namespace {

// splitmix64: the standard library's distributions differ between
// implementations, so every draw is made here.
class Rng
{
public:
    // The seed alone fixes the whole sequence, so two generators with equal seeds give equal
    // draws.
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        // The state moves on by a constant and wraps at 64 bits; the mixing below works on a copy,
        // so the state itself stays a plain counter.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // n must be above zero, since it is the divisor. The result lies in 0..n-1.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // Both ends are included: between(12, 46) can return 12 as well as 46. hi must not be below
    // lo.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // below(100) gives 0..99, so chance(15) is true for the 15 values 0..14.
    bool chance(int percent) { return below(100) < percent; }
    // Takes one draw and returns a reference into the list, which must not be empty. The index
    // depends on the list's size, so adding a word to a table changes the picks made from it.
    template <class List> const auto &pick(const List &list) { return list[below(int(std::size(list)))]; }

private:
    std::uint64_t state_;
};

using Words = std::vector<std::string_view>;

// Decides the name prefixes, the number of episodes, and whether these are counted in 期 or 集.
enum class Kind { Movie, Series, Show, Anime };

// One top-level category. The id range is tied to roleOf(), whose special ids expect a certain
// kind: title 141 must be a series for its episodes to be many, and 272 must not be a movie.
struct Section
{
    int id;
    std::string_view name;
    Kind kind;
    int firstTitle; // titles firstTitle..lastTitle belong to this section
    int lastTitle;
};

// Top-level categories and the id ranges of their titles.
constexpr std::array kSections{
    Section{1, "电影", Kind::Movie, 1, 140},
    Section{2, "连续剧", Kind::Series, 141, 230},
    Section{3, "综艺", Kind::Show, 231, 270},
    Section{4, "动漫", Kind::Anime, 271, 320},
};

// A category below a section. Its id shares one number space with the section ids, as both end up
// in the same category list, so it must not repeat any of them.
struct SubCategory
{
    int id;
    int parentId;
    std::string_view name;
    Words areas;    // where its titles come from
    Words suffixes; // second half of its titles' names
};

// The table is built on the first call and then stays unchanged, so pointers and references into
// it remain valid. Every section needs at least one entry here, and every entry at least one area
// and one suffix, because pick() cannot handle an empty list.
const std::vector<SubCategory> &subCategories()
{
    static const std::vector<SubCategory> subs{
        {6,
         1,
         "动作片",
         {"大陆", "香港", "美国", "韩国"},
         {"追凶", "行动", "突围", "猎杀", "风暴", "对决", "营救", "危机", "特遣", "缉私"}},
        {7,
         1,
         "喜剧片",
         {"大陆", "香港", "台湾", "泰国"},
         {"大作战", "奇遇记", "闹翻天", "好运来", "乌龙事件", "笑传", "怪谈", "囧事"}},
        {8,
         1,
         "爱情片",
         {"大陆", "台湾", "韩国", "日本"},
         {"恋曲", "来信", "之约", "情书", "心动", "告白", "晚风", "初见"}},
        {9,
         1,
         "科幻片",
         {"美国", "大陆", "英国", "日本"},
         {"计划", "纪元", "信号", "失重", "坐标", "彼岸", "方舟", "回环"}},
        {10,
         1,
         "恐怖片",
         {"泰国", "日本", "韩国", "美国"},
         {"凶宅", "夜半", "回声", "禁地", "迷雾", "低语", "镜像", "余烬"}},
        {11,
         1,
         "剧情片",
         {"大陆", "台湾", "日本", "法国"},
         {"往事", "岁月", "人间", "归途", "家书", "长歌", "旧事", "故人"}},
        {12,
         1,
         "纪录片",
         {"大陆", "英国", "美国"},
         {"纪行", "之声", "四季", "手记", "寻踪", "影像", "笔记", "风物"}},
        {13,
         2,
         "国产剧",
         {"大陆"},
         {"风云", "人家", "往事", "警探", "医生", "律师", "青春", "小巷", "家族", "长河"}},
        {14,
         2,
         "港台剧",
         {"香港", "台湾"},
         {"重案组", "风云", "密探", "豪门", "法证", "茶餐厅", "夜班", "律政"}},
        {15,
         2,
         "日韩剧",
         {"日本", "韩国"},
         {"料理人", "便利店", "同学会", "咖啡馆", "恋爱课", "侦探社", "花店", "书店"}},
        {16,
         2,
         "欧美剧",
         {"美国", "英国"},
         {"探员", "庄园", "法医", "检察官", "陪审团", "星舰", "俱乐部", "家族"}},
        {17,
         3,
         "大陆综艺",
         {"大陆"},
         {"大冒险", "挑战营", "之夜", "日记", "俱乐部", "派对", "研究所", "合伙人"}},
        {18, 3, "港台综艺", {"香港", "台湾"}, {"大冒险", "之夜", "派对", "实验室", "训练营", "日记"}},
        {19, 3, "日韩综艺", {"日本", "韩国"}, {"挑战营", "实验室", "训练营", "俱乐部", "日记"}},
        {20, 3, "欧美综艺", {"美国", "英国"}, {"大冒险", "训练营", "派对", "实验室"}},
        {21, 4, "国产动漫", {"大陆"}, {"物语", "冒险记", "传说", "学院", "守护者", "远征", "小队", "旅人"}},
        {22, 4, "日韩动漫", {"日本", "韩国"}, {"物语", "冒险记", "学院", "守护者", "小队", "旅人"}},
        {23, 4, "欧美动漫", {"美国", "法国"}, {"冒险记", "传说", "守护者", "远征", "小队"}},
    };
    return subs;
}

// Order and length of the word tables are part of the output: a draw is turned into an index by
// its remainder, so any edit here gives many titles other names.
const Words kStoryPrefixes{"长夜", "星河", "迷城", "孤岛", "南风", "白塔", "青山", "烈火", "暗涌", "浮生",
                           "北境", "雾港", "旧梦", "天光", "海潮", "铁翼", "风起", "无名", "归雁", "赤焰",
                           "寒江", "山海", "破晓", "霓虹", "月台", "边城", "野火", "孤城", "远航", "长街",
                           "云端", "深海", "暮色", "冰川", "黄沙", "石桥", "灯塔", "雪国", "春潮", "秋声"};
const Words kShowPrefixes{"奔跑", "欢乐", "星光", "周末", "厨房", "声音", "极限",
                          "旅行", "音乐", "街舞", "野营", "城市", "乡村", "舞台"};
const Words kAnimePrefixes{"机甲", "魔法", "星辰", "少年", "灵狐", "飞猫", "云海",
                           "竹林", "火山", "银月", "风铃", "小熊", "时光", "龙骨"};
const Words kSeasons{"第二季", "第三季", "第四季"};

const Words kSurnames{"林", "陈", "周", "王", "李", "张", "赵", "吴", "许", "郑",
                      "何", "沈", "宋", "顾", "陆", "叶", "苏", "唐", "韩", "秦"};
const Words kGivenNames{"晓",   "一鸣", "子涵", "思远", "嘉怡", "浩然", "雨桐", "子墨", "欣然", "俊杰",
                        "若曦", "明轩", "诗琪", "天佑", "静怡", "文博", "梓萱", "宇航", "佳琪", "志强",
                        "秋月", "海生", "小满", "立夏", "清和", "安然", "长风", "知秋"};
const Words kJapaneseSurnames{"山田", "佐藤", "高桥", "中村", "小林", "森川", "藤原", "松本"};
const Words kJapaneseGiven{"翔太", "美咲", "健一", "由纪", "大辅", "阳菜", "拓海", "千寻"};
const Words kKoreanSurnames{"金", "李", "朴", "崔", "郑", "姜", "尹"};
const Words kKoreanGiven{"在勋", "智妍", "敏浩", "瑞妍", "东旭", "秀彬", "恩静", "承宇"};
const Words kWesternGiven{"约翰", "艾米丽", "迈克尔", "萨拉", "大卫",
                          "劳拉", "托马斯", "安娜",   "马克", "露西"};
const Words kWesternFamily{"米勒", "卡特", "布朗",   "格林", "哈里斯",
                           "沃森", "泰勒", "克拉克", "贝克", "霍尔"};

// The tables from here to kClosings are sentence pieces for synopsis(), which adds the linking
// words and the full stops. Only the closings carry their own punctuation.
const Words kPlaces{"海港小城", "北方边境",       "雾气弥漫的港口", "千年古镇", "繁华都市",
                    "偏远山村", "近未来的太空站", "江南水乡",       "沙漠绿洲", "大学校园"};
const Words kRoles{"年轻警探",   "落魄画家", "退休船长", "见习医生", "天才少女",
                   "出租车司机", "小镇教师", "厨师",     "程序员",   "记者"};
const Words kEvents{"意外卷入一桩尘封多年的旧案", "收到一封没有署名的来信", "在一场暴雨中失去了记忆",
                    "决定重新开张父亲留下的小店", "被迫与宿敌联手",         "发现自己能听见别人的心声"};
const Words kGoals{"找回失散的家人", "揭开真相", "守护小镇的平静", "完成最后的约定", "赢得那场比赛"};
const Words kActions{"踏上一段漫长的旅程", "面对内心深处的恐惧", "与时间赛跑", "重新认识身边的每一个人"};
const Words kClosings{"一段关于勇气与成长的故事就此展开。", "真相远比想象中复杂。",
                      "笑声与泪水交织，温暖人心。", "命运的齿轮开始转动……", "每个人都将做出自己的选择。"};

// Areas missing from the map fall back to "其它". A new area in subCategories() needs an entry here
// to get a language of its own.
std::string language(std::string_view area)
{
    static const std::map<std::string_view, std::string_view> byArea{
        {"大陆", "国语"}, {"香港", "粤语"}, {"台湾", "国语"}, {"美国", "英语"}, {"英国", "英语"},
        {"韩国", "韩语"}, {"日本", "日语"}, {"法国", "法语"}, {"泰国", "泰语"}};
    const auto found = byArea.find(area);
    return std::string(found == byArea.end() ? "其它" : found->second);
}

// The area picks the name tables. Western names put the given name first with a dot between the
// parts; the others join surname and given name directly. Areas without a branch, Thailand among
// them, use the Chinese tables.
std::string personName(Rng &rng, std::string_view area)
{
    if (area == "日本")
        return std::string(rng.pick(kJapaneseSurnames)) + std::string(rng.pick(kJapaneseGiven));
    if (area == "韩国") return std::string(rng.pick(kKoreanSurnames)) + std::string(rng.pick(kKoreanGiven));
    if (area == "美国" || area == "英国" || area == "法国")
        return std::string(rng.pick(kWesternGiven)) + "·" + std::string(rng.pick(kWesternFamily));
    return std::string(rng.pick(kSurnames)) + std::string(rng.pick(kGivenNames));
}

std::string twoDigits(int n)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// Fills with zeros on the left up to width and never cuts: padded(7, 3) is "007", padded(520, 2)
// stays "520".
std::string padded(int n, int width)
{
    std::string text = std::to_string(n);
    if (int(text.size()) < width) text.insert(0, std::size_t(width) - text.size(), '0');
    return text;
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t daysFromCivil(int y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end of a year.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The shift by 399 makes the division round down for
    // negative years too.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day within the March-based year. January is month 10 there, so 1 January gives (153 * 10 +
    // 2) / 5 + 1 - 1 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the distance from the internal zero day to 1970-01-01. That date itself has era 4
    // and day 135080 of the era: 4 * 146097 + 135080 - 719468 = 0.
    return std::int64_t(era) * 146097 + std::int64_t(doe) - 719468;
}

// Formats seconds since the epoch as "YYYY-MM-DD hh:mm:ss" without any time zone shift. The value
// must not be negative, because division and remainder round towards zero and the clock part would
// come out below zero.
std::string dateTime(std::int64_t seconds)
{
    const std::int64_t z = seconds / 86400 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes the leap days out of the day count before dividing by 365; otherwise the last days of
    // some years would land in the next one.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March = 0. Day 306 gives (1530 + 2) / 153 = 10, which the lines below
    // turn into January, day 1, with the year raised by one again.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = std::int64_t(yoe) + era * 400 + (m <= 2);
    const int s = int(seconds % 86400);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02d:%02d:%02d", static_cast<long long>(y), m, d,
                  s / 3600, s / 60 % 60, s % 60);
    return buffer;
}

// Saturation and lightness must lie in 0..1, so that each channel stays within two hex digits. Hue
// 0 with 0.55 and 0.42 gives q = 0.651 and p = 0.189, hence 166 and 48: "#a63030".
std::string hexColour(double hue, double saturation, double lightness)
{
    // HSL to RGB, hue in [0, 1).
    auto channel = [&](double offset) {
        // Red, green and blue read the same curve a third of the hue circle apart, so the shifted
        // hue has to be wrapped back into range.
        double t = hue + offset;
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        const double q =
            lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
        const double p = 2 * lightness - q;
        double v = p;
        if (t < 1.0 / 6)
            v = p + (q - p) * 6 * t;
        else if (t < 0.5)
            v = q;
        else if (t < 2.0 / 3)
            v = p + (q - p) * (2.0 / 3 - t) * 6;
        return int(v * 255 + 0.5);
    };
    // Exactly enough for "#rrggbb" and the terminating zero.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel(1.0 / 3), channel(0), channel(-1.0 / 3));
    return buffer;
}

// The first `count` characters of UTF-8 text.
std::string prefixChars(const std::string &text, int count)
{
    // Steps over one lead byte and then its continuation bytes (10xxxxxx), so the cut never splits
    // a character. Text shorter than count comes back whole.
    std::size_t i = 0;
    for (int n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

// Titles that carry one of the catalogue's deliberate oddities.
enum Role : unsigned {
    Plain = 0,
    Featured = 1 << 0,     // level 9: the home screen's featured block
    NoSources = 1 << 1,    // empty play lists
    ManyEpisodes = 1 << 2, // hundreds of episodes per source
    EmptyCode = 1 << 3,    // a source with an empty code between two real ones
    FourSources = 1 << 4,
    MissingPoster = 1 << 5, // a poster address that answers 404
    ShortPlayUrl = 1 << 6,  // fewer play lists than source codes
    EmptyDirector = 1 << 7,
    SpacedActors = 1 << 8, // "A, B": spaces after the commas
    Unrated = 1 << 9,      // score "0.0"
    Resumable = 1 << 10,   // every episode is the long clip, long enough to resume
    BrokenLink = 1 << 11,  // an extra source whose episodes answer 404
    PageLink = 1 << 12,    // an extra source of web page addresses without a scheme
};

// Traits are bits and can be combined: title 2 is featured and also has the page link source. Ids
// not listed are Plain, so every test with & fails for them.
unsigned roleOf(int id)
{
    static const std::map<int, unsigned> roles{
        {1, Featured},          {2, Featured | PageLink},     {3, EmptyDirector},
        {4, SpacedActors},      {138, Unrated},               {139, MissingPoster},
        {140, NoSources},       {141, Featured | Resumable},  {142, Featured | BrokenLink},
        {143, EmptyCode},       {144, FourSources},           {145, ShortPlayUrl},
        {231, Featured},        {271, Featured},              {272, ManyEpisodes},
    };
    const auto found = roles.find(id);
    return found == roles.end() ? Plain : found->second;
}

// Newest first.
int featuredRank(int id)
{
    // Must list every id that roleOf() marks as Featured. An id not found gets rank 6, one past
    // the last, and several such ids would share one update time.
    static const std::vector<int> order{2, 1, 141, 142, 231, 271};
    const auto found = std::find(order.begin(), order.end(), id);
    return int(found - order.begin());
}

// One entry of a play list. The same episodes serve all sources of a title; only the address built
// from the clip differs.
struct Episode
{
    std::string label;
    int clip; // 0 = the long clip, 1..4 = the short ones
};

// Gives the name used in media paths: 0 becomes "long", 3 becomes "clip3".
std::string clipName(int clip)
{
    return clip == 0 ? "long" : "clip" + std::to_string(clip);
}

// Makes the titles one by one and keeps the names already given out. Since a clash makes
// uniqueName() draw again, titles must be made by a single Builder in the same order each time to
// come out the same.
class Builder
{
public:
    Builder(std::string base, const Date &today)
        : base_(std::move(base)), currentYear_(today.year),
          today_(daysFromCivil(today.year, unsigned(today.month), unsigned(today.day)))
    {
    }

    // Draws all fields of one title from a single sequence, so the order of the statements
    // matters: a draw added, removed or moved changes every field drawn after it.
    Title title(int id, const Section &section)
    {
        // The seed depends on the id alone, not on the date or the base address.
        Rng rng(0x0E7A17A5ULL * std::uint64_t(id) + 0x5EED);
        const unsigned role = roleOf(id);
        const SubCategory &sub = pickSub(rng, section.id);
        const std::string area(rng.pick(sub.areas));

        Title t;
        t.id = id;
        t.typeId = sub.id;
        t.parentTypeId = section.id;
        t.area = area;
        t.name = uniqueName(rng, section.kind, sub);
        // Featured titles are from this year or the last, whatever pickYear() would have given.
        t.year = (role & Featured) ? currentYear_ - rng.below(2) : pickYear(rng);
        t.level = (role & Featured) ? 9 : 0;
        // The two ranges do not overlap, so featured titles have more hits than all others.
        t.hits = (role & Featured) ? rng.between(80000, 99999) : rng.between(0, 79999);

        // Updated some time in the release year, or lately for older titles,
        // but never after today. Clamping draws nothing, so the titles
        // themselves stay the same all year.
        const int updateYear = std::max(t.year, currentYear_ - rng.between(0, 3));
        const int month = rng.between(1, 12);
        // Stopping at 28 makes the day valid in every month, February included.
        const int day = rng.between(1, 28);
        const int seconds = rng.between(0, 86399);
        // The day is capped at yesterday and the time of day added after that, so the result is at
        // latest yesterday 23:59:59.
        t.updated =
            std::min(daysFromCivil(updateYear, unsigned(month), unsigned(day)), today_ - 1) * 86400 + seconds;
        // The featured titles were all updated yesterday, a minute apart in
        // a fixed order: the newest of them is the featured block's, and it
        // is the same title on every day of the year (title 2).
        if (role & Featured)
            t.updated = (today_ - 1) * 86400 + 86399 - 60 * featuredRank(id);
        const std::string updatedText = dateTime(t.updated);

        const std::vector<Episode> episodes = makeEpisodes(rng, section.kind, role);
        // Movies are never ongoing and, because the test stops early, take no draw here. The title
        // with hundreds of episodes is ongoing without a draw as well.
        const bool ongoing = section.kind != Kind::Movie && ((role & ManyEpisodes) || rng.chance(40));
        const std::string remarks = makeRemarks(rng, section.kind, role, int(episodes.size()), ongoing);
        // An ongoing title announces 1 to 12 episodes more than it has, a finished one exactly the
        // number it has.
        const int total = int(episodes.size()) + (ongoing ? rng.between(1, 12) : 0);

        std::string actors;
        const int actorCount = rng.between(2, 5);
        for (int i = 0; i < actorCount; ++i) {
            if (i) actors += (role & SpacedActors) ? ", " : ",";
            actors += personName(rng, area);
        }
        const std::string director = (role & EmptyDirector) ? "" : personName(rng, area);
        // The first part may hold HTML and goes into vod_content; the second is plain text for
        // vod_blurb.
        const auto [content, blurb] = synopsis(rng);
        // The whole part is 50..98 divided by 10, thus 5 to 9, and the decimal is drawn
        // separately, so scores run from 5.0 to 9.9.
        const std::string score = (role & Unrated) ? "0.0"
                                                   : std::to_string(rng.between(50, 98) / 10) + "." +
                                                         std::to_string(rng.between(0, 9));
        const auto [playFrom, playUrl] = playLists(rng, id, role, episodes);

        // A reference into t, so the record is filled in place and leaves with the returned title.
        json::object &r = t.record;
        r["vod_id"] = id;
        r["type_id"] = sub.id;
        r["type_id_1"] = section.id;
        r["group_id"] = 0;
        r["vod_name"] = t.name;
        r["vod_sub"] = "";
        r["vod_status"] = 1;
        r["vod_class"] = std::string(sub.name);
        r["vod_pic"] =
            (role & MissingPoster) ? base_ + "/posters/missing.png" : base_ + "/posters/" + posterFile(id);
        r["vod_actor"] = actors;
        r["vod_director"] = director;
        r["vod_blurb"] = blurb;
        r["vod_remarks"] = remarks;
        r["vod_pubdate"] = std::to_string(t.year) + "-" + twoDigits(month) + "-" + twoDigits(day);
        r["vod_total"] = total;
        // Number of episodes out so far, as text; movies report "0" even when they come in two
        // parts.
        r["vod_serial"] = std::to_string(section.kind == Kind::Movie ? 0 : int(episodes.size()));
        r["vod_area"] = area;
        r["vod_lang"] = language(area);
        r["vod_year"] = std::to_string(t.year);
        r["vod_level"] = t.level;
        r["vod_hits"] = t.hits;
        r["vod_score"] = score;
        r["vod_score_num"] = (role & Unrated) ? 0 : rng.between(10, 5000);
        r["vod_time"] = updatedText;
        // In epoch seconds, up to 30 days before the update, so a title is never added after it
        // was updated.
        r["vod_time_add"] = t.updated - rng.between(0, 86400 * 30);
        r["vod_content"] = content;
        r["vod_play_from"] = playFrom;
        r["vod_play_server"] = "";
        r["vod_play_note"] = "";
        r["vod_play_url"] = playUrl;
        r["type_name"] = std::string(sub.name);
        return t;
    }

    // posters() uses the same function, which keeps the file names and the addresses in the
    // records in step.
    static std::string posterFile(int id) { return std::to_string(id) + ".png"; }

private:
    const SubCategory &pickSub(Rng &rng, int parentId)
    {
        // Collects pointers rather than copies; they point into the static table and so outlive
        // this function.
        std::vector<const SubCategory *> candidates;
        for (const auto &sub : subCategories())
            if (sub.parentId == parentId) candidates.push_back(&sub);
        return *rng.pick(candidates);
    }

    // Draws until a name is new across all sections, not just its own, as some suffixes occur in
    // several. The loop has no other exit, so the tables must offer more names than there are
    // titles: the smallest anime list gives 14 * 5 = 70 names for at most 50 titles.
    std::string uniqueName(Rng &rng, Kind kind, const SubCategory &sub)
    {
        const Words &prefixes = kind == Kind::Show    ? kShowPrefixes
                                : kind == Kind::Anime ? kAnimePrefixes
                                                      : kStoryPrefixes;
        for (;;) {
            std::string name = std::string(rng.pick(prefixes)) + std::string(rng.pick(sub.suffixes));
            // About one series or show in five gets a season. The check for duplicates comes after
            // this, so the same base name may appear with and without a season.
            if ((kind == Kind::Show || kind == Kind::Series) && rng.chance(20))
                name += " " + std::string(rng.pick(kSeasons));
            if (usedNames_.insert(name).second) return name;
        }
    }

    int pickYear(Rng &rng)
    {
        // Most titles are recent, as in a live catalogue; the rest reach back to 1975.
        if (rng.chance(60)) return currentYear_ - rng.below(11);
        return rng.between(1975, currentYear_);
    }

    std::vector<Episode> makeEpisodes(Rng &rng, Kind kind, unsigned role)
    {
        std::vector<Episode> episodes;
        if (kind == Kind::Movie) {
            // Some 15 in 100 movies come in two parts; the rest have one entry labelled with a
            // quality or language. All of them use the long clip.
            if (rng.chance(15)) {
                episodes.push_back({"上集", 0});
                episodes.push_back({"下集", 0});
            } else {
                static const Words labels{"正片", "HD", "HD国语", "HD中字"};
                episodes.push_back({std::string(rng.pick(labels)), 0});
            }
            return episodes;
        }
        const int count = (role & ManyEpisodes)  ? 520
                          : kind == Kind::Series ? rng.between(12, 46)
                          : kind == Kind::Show   ? rng.between(8, 30)
                                                 : rng.between(12, 26);
        // Pads all labels to the width of the highest number, at least two digits: 520 episodes
        // start with "第001集", 12 episodes with "第01集".
        const int width = std::max(2, int(std::to_string(count).size()));
        const std::string unit = kind == Kind::Show ? "期" : "集";
        const int offset = rng.below(4);
        // Every seventh episode is the long clip and the others cycle through the four short ones.
        // With offset 1 the clips run 2, 3, 4, 1, 2, 3, 0, 4 and so on. The offset lets titles
        // start on different clips.
        for (int e = 0; e < count; ++e)
            episodes.push_back({"第" + padded(e + 1, width) + unit,
                                (role & Resumable) || e % 7 == 6 ? 0 : (e + offset) % 4 + 1});
        return episodes;
    }

    std::string makeRemarks(Rng &rng, Kind kind, unsigned role, int episodes, bool ongoing)
    {
        // Comes first because a title without sources still has an episode list, whose count or
        // quality label would promise something to play.
        if (role & NoSources) return "预告";
        if (kind == Kind::Movie) {
            static const Words labels{"HD", "HD国语", "HD中字", "正片", "蓝光"};
            return std::string(rng.pick(labels));
        }
        const std::string unit = kind == Kind::Show ? "期" : "集";
        if (ongoing) return "更新至" + std::to_string(episodes) + unit;
        return rng.chance(50) ? "完结" : "全" + std::to_string(episodes) + unit;
    }

    std::pair<std::string, std::string> synopsis(Rng &rng)
    {
        const std::string first = std::string(rng.pick(kPlaces)) + "的" + std::string(rng.pick(kRoles)) +
                                  std::string(rng.pick(kEvents)) + "。";
        const std::string second = "为了" + std::string(rng.pick(kGoals)) + "，主人公不得不" +
                                   std::string(rng.pick(kActions)) + "。";
        const std::string third(rng.pick(kClosings));
        std::string html;
        // Of eight values, three give two paragraphs, two a line break, one leading spaces, and
        // the remaining two plain text.
        switch (rng.below(8)) {
        case 0:
        case 1:
        case 2:
            html = "<p>" + first + second + "</p><p>" + third + "</p>";
            break;
        case 3:
        case 4:
            html = "<p>" + first + "<br/>" + second + third + "</p>";
            break;
        case 5:
            html = "<p>&nbsp;&nbsp;" + first + second + "<br />" + third + "</p>";
            break;
        default:
            html = first + second + third; // some deployments store plain text
            break;
        }
        // The blurb is cut from the bare sentences, not from the html, so no tag or entity can end
        // up in it or be cut in half.
        return {html, prefixChars(first + second, 40)};
    }

    std::string mediaUrl(int clip, bool hls) const
    {
        return hls ? base_ + "/media/hls/" + clipName(clip) + "/index.m3u8"
                   : base_ + "/media/" + clipName(clip) + ".mp4";
    }

    // Returns the source codes and the play lists, both joined by "$$$" and matched by position.
    // Within a list, episodes are joined by "#" and each is written as label, "$", address.
    std::pair<std::string, std::string> playLists(Rng &rng, int id, unsigned role,
                                                  const std::vector<Episode> &episodes)
    {
        if (role & NoSources) return {"", ""};
        // Drawn once per title, so either all eligible episodes lose their label or none do. Only
        // the mp4 lists allow it, and there it hits every third episode: 3, 6, 9. Movies have at
        // most two entries and keep their labels.
        const bool bareUrls = rng.chance(12);
        auto list = [&](auto link, bool allowBare) {
            std::string out;
            for (std::size_t e = 0; e < episodes.size(); ++e) {
                if (e) out += "#";
                const std::string url = link(e);
                // Some deployments leave the label out: the piece is the address alone.
                if (allowBare && bareUrls && e % 3 == 2)
                    out += url;
                else
                    out += episodes[e].label + "$" + url;
            }
            return out;
        };
        auto hls = [&](std::size_t e) { return mediaUrl(episodes[e].clip, true); };
        auto mp4 = [&](std::size_t e) { return mediaUrl(episodes[e].clip, false); };
        auto backup = [&](std::size_t e) {
            // Moves on by one clip, with 4 wrapping to 0, so the backup line shows a different
            // clip from the main one.
            return mediaUrl((episodes[e].clip + 1) % 5, false) + "?line=backup";
        };
        // Opaque codes that only a page resolver could turn into a stream.
        auto parse = [&](std::size_t e) {
            return "demo-" + std::to_string(id) + "-" + std::to_string(e + 1);
        };
        // Web pages with an http address: taken for media, but nothing plays.
        auto web = [&](std::size_t e) {
            return base_ + "/play/page.html?vod=" + std::to_string(id) + "&ep=" + std::to_string(e + 1);
        };
        // The same pages written without a scheme, as some deployments list
        // them: the player sees a page link, not media.
        auto page = [&](std::size_t e) {
            // Cuts everything up to and including "://"; a base without a scheme is used
            // unchanged.
            const std::size_t scheme = base_.find("://");
            return (scheme == std::string::npos ? base_ : base_.substr(scheme + 3)) + "/play/page.html?vod=" +
                   std::to_string(id) + "&ep=" + std::to_string(e + 1);
        };
        // Clips that were never made: the server answers 404.
        auto broken = [&](std::size_t e) {
            return base_ + "/media/gone/" + clipName(episodes[e].clip) + ".mp4";
        };

        // Split at "$$$", the codes are demo_m3u8, an empty one and demo_mp4. There are still
        // three lists, so dropping the empty code without its list would pair demo_mp4 with the
        // backup addresses.
        if (role & EmptyCode)
            return {"demo_m3u8$$$$$$demo_mp4",
                    list(hls, false) + "$$$" + list(backup, false) + "$$$" + list(mp4, true)};
        // Two codes but one list, so the second code has no counterpart.
        if (role & ShortPlayUrl) return {"demo_m3u8$$$demo_mp4", list(hls, false)};
        if (role & FourSources)
            return {"demo_m3u8$$$demo_mp4$$$demo_backup$$$demo_parse",
                    list(hls, false) + "$$$" + list(mp4, true) + "$$$" + list(backup, false) + "$$$" +
                        list(parse, false)};

        std::string from = "demo_m3u8$$$demo_mp4";
        std::string urls = list(hls, false) + "$$$" + list(mp4, true);
        // Each optional source adds to both strings in the same step, or all later codes would
        // point to the wrong list. Only the score count and the time added are drawn after this,
        // so the early returns above affect no other fields.
        if (rng.chance(25)) {
            from += "$$$demo_backup";
            urls += "$$$" + list(backup, false);
        }
        if (rng.chance(15)) {
            from += "$$$demo_parse";
            urls += "$$$" + list(parse, false);
        }
        if (rng.chance(10)) {
            from += "$$$demo_web";
            urls += "$$$" + list(web, false);
        }
        if (role & BrokenLink) {
            from += "$$$demo_broken";
            urls += "$$$" + list(broken, false);
        }
        if (role & PageLink) {
            from += "$$$demo_page";
            urls += "$$$" + list(page, false);
        }
        return {from, urls};
    }

    // Paths are appended with a leading slash, so the base should not end in one.
    std::string base_;
    int currentYear_;
    std::int64_t today_; // days since the epoch
    // Names given out so far, shared by the titles of all sections.
    std::set<std::string> usedNames_;
};

// The notice names the codes demo_parse and demo_web and repeats the version number, so it has to
// change together with playLists() and app_version.
json::object siteConfig(const std::string &base)
{
    json::object c;
    c["app_name"] = "Orvanta 演示站";
    c["app_version"] = "9.9.9";
    c["app_site_url"] = base;
    c["app_notice"] =
        "欢迎来到 Orvanta 演示站！本站的全部影片、海报、演员与简介均为演示用途自动生成，与任何真实作品无关。"
        "演示片段只有几秒钟长，用来检查播放、切换线路与选集；其中“demo_parse”线路的地址需要网页解析，"
        "“demo_web”线路指向普通网页，都无法直接播放，这是有意为之。新版本 9.9.9 已发布，"
        "请在“关于”页面查看更新说明。祝您观影愉快！";
    c["app_update_desc"] = "1. 全新电视风格界面\n2. 支持多条播放线路与断点续播\n3. 修复若干已知问题";
    c["app_download_pc"] = "https://example.com/orvanta-setup.exe";
    c["app_download_url"] = "https://example.com/orvanta";
    c["area"] = "大陆,香港,台湾,美国,韩国,日本";
    return c;
}

} // namespace

// The result depends only on the base address and the date. Top-level categories have parent 0.
Catalogue generate(const std::string &base, const Date &today)
{
    Catalogue catalogue;
    // Each section is followed by its sub-categories, as a deployment sorts them.
    for (const Section &section : kSections) {
        catalogue.categories.push_back({section.id, 0, std::string(section.name)});
        for (const auto &sub : subCategories())
            if (sub.parentId == section.id)
                catalogue.categories.push_back({sub.id, sub.parentId, std::string(sub.name)});
    }
    // One Builder for all sections, since the names must be unique across the whole catalogue.
    Builder builder(base, today);
    for (const Section &section : kSections)
        for (int id = section.firstTitle; id <= section.lastTitle; ++id)
            catalogue.titles.push_back(builder.title(id, section));
    catalogue.config = siteConfig(base);
    return catalogue;
}

// Gives one poster for each title whose record points to its own file. The title with the missing
// poster points elsewhere and is skipped, which is what leaves its address without an image.
std::vector<Poster> posters(const Catalogue &catalogue)
{
    std::vector<Poster> out;
    for (const Title &t : catalogue.titles) {
        const json::value *pic = t.record.if_contains("vod_pic");
        // The slash before the file name matters: without it, "11.png" would also match the ending
        // "1.png".
        if (!pic || !pic->is_string() || !pic->as_string().ends_with("/posters/" + Builder::posterFile(t.id)))
            continue;
        // Golden-ratio steps keep neighbouring titles' colours far apart.
        const double hue = std::fmod(double(t.id) * 0.6180339887, 1.0);
        const json::value *category = t.record.if_contains("type_name");
        // Both colours share the hue, the second being much darker. Title 1 has hue 0.618 and
        // title 2 has 1.236 - 1 = 0.236. The last text is year, area and sub-category, the latter
        // left empty if the record has none.
        out.push_back({Builder::posterFile(t.id), hexColour(hue, 0.55, 0.42), hexColour(hue, 0.45, 0.10),
                       t.name,
                       std::to_string(t.year) + " · " + t.area + " · " +
                           (category && category->is_string() ? std::string(category->as_string()) : "")});
    }
    return out;
}

} // namespace demo
