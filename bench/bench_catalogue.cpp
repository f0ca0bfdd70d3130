// Decoding catalogue replies and parsing play lists: the work done on the UI
// thread for every page of titles and every opened title.
#include "catalogue/records.h"
#include "core/json.h"
#include "widgets/video_list_model.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace orvanta;

namespace {

// Ids count up from 1000, so a count of 25 gives 1000 to 1024. The page and total figures are
// fixed text and do not follow count.
std::string videoListReply(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (i)
            list += ',';
        list += R"({"vod_id":)" + std::to_string(1000 + i) +
                R"(,"type_id":6,"type_name":"动作片","vod_name":"示例标题第)" + std::to_string(i) +
                R"(部","vod_pic":"https://img.example.org/poster/)" + std::to_string(i) +
                R"(.jpg","vod_remarks":"更新至24集","vod_year":"2023","vod_area":"大陆","vod_score":"8.3",)"
                R"("vod_actor":"演员甲,演员乙,演员丙,演员丁","vod_director":"导演甲",)"
                R"("vod_content":"<p>一段很长的剧情介绍，讲述主人公的成长与冒险。<br/>第二段介绍。</p>"})";
    }
    return R"({"code":1,"msg":"数据列表","page":1,"pagecount":40,"limit":"25","total":1000,"list":[)" + list + "]}";
}

// Both sources carry the same list, so a parse meets twice as many episodes as asked for. '#'
// stands only between episodes, as a trailing one would add an empty piece.
Record titleWithEpisodes(int episodes)
{
    std::string urls;
    for (int i = 0; i < episodes; ++i) {
        if (i)
            urls += '#';
        urls += "第" + std::to_string(i + 1) + "集$https://media.example.org/v/" + std::to_string(i) + "/index.m3u8";
    }
    Record r;
    r["vod_id"] = 1;
    r["vod_play_from"] = "src_a$$$src_b";
    r["vod_play_url"] = urls + "$$$" + urls;
    return r;
}

void BM_DecodeVideoList(benchmark::State &state)
{
    const std::string body = videoListReply(25);
    for (auto _ : state) {
        boost::system::error_code error;
        json::value reply = parseJson(std::string_view(body), error);
        // A new model each pass means setVideos always fills an empty one. Its construction and
        // destruction are timed with the decoding.
        VideoListModel model;
        model.setVideos(reply.as_object()["list"].as_array());
        benchmark::DoNotOptimize(model.count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_DecodeVideoList);

void BM_ParsePlaySources(benchmark::State &state)
{
    const Record title = titleWithEpisodes(int(state.range(0)));
    for (auto _ : state) {
        auto sources = parsePlaySources(title);
        benchmark::DoNotOptimize(sources.size());
    }
    // Times 2 for the two sources: Arg(50) counts 100 episodes a pass.
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}
// A hundredfold step in length: if the cost grows in line with the list, the items per second stay
// about level.
BENCHMARK(BM_ParsePlaySources)->Arg(50)->Arg(5000);

void BM_PlainSynopsis(benchmark::State &state)
{
    // The 40 paragraphs are joined once, outside the loop, so only plainSynopsis is timed.
    QString html;
    for (int i = 0; i < 40; ++i)
        html += QStringLiteral("<p>段落<b>%1</b>内容&nbsp;更多文字</p><br/>").arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSynopsis(html));
}
BENCHMARK(BM_PlainSynopsis);

} // namespace

BENCHMARK_MAIN();
