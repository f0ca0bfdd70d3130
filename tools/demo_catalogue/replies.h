#pragma once

#include "catalogue.h"

#include <map>
#include <string>

namespace demo {

// Decoded query parameters, several values per key allowed (httplib's Params).
using Params = std::multimap<std::string, std::string>;

// The body a deployment sends for one query of /api.php/provide/vod. An
// unknown action gives an empty body, as a deployment does; bad numbers fall
// back to their defaults and unknown ids give an empty list.
std::string reply(const Catalogue &catalogue, const Params &params);

} // namespace demo
