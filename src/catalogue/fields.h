#pragma once

#include <string_view>

// The field names of the catalogue's records, as the service spells them.
namespace orvanta::fields {

// A title.
inline constexpr std::string_view vodId = "vod_id";
inline constexpr std::string_view vodName = "vod_name";
inline constexpr std::string_view vodPic = "vod_pic";
inline constexpr std::string_view vodRemarks = "vod_remarks";
inline constexpr std::string_view vodYear = "vod_year";
inline constexpr std::string_view vodArea = "vod_area";
inline constexpr std::string_view vodScore = "vod_score";
inline constexpr std::string_view vodDirector = "vod_director";
inline constexpr std::string_view vodActor = "vod_actor";
inline constexpr std::string_view vodContent = "vod_content";
inline constexpr std::string_view vodTime = "vod_time";
inline constexpr std::string_view vodHits = "vod_hits";
// Its play sources and their episode lists, "$$$" between sources.
inline constexpr std::string_view vodPlayFrom = "vod_play_from";
inline constexpr std::string_view vodPlayUrl = "vod_play_url";

// A category.
inline constexpr std::string_view typeId = "type_id";
inline constexpr std::string_view typePid = "type_pid";
inline constexpr std::string_view typeName = "type_name";

} // namespace orvanta::fields
