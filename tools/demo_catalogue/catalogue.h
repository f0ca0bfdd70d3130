#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Category
{
    int id = 0;
    int parentId = 0; // 0 for a top-level category
    std::string name;
};

// One title: the record exactly as the service sends it, plus the facts the
// filters compare, kept apart so a filter never has to read JSON back.
struct Title
{
    boost::json::object record;
    int id = 0;
    int typeId = 0;
    int parentTypeId = 0;
    int year = 0;
    int level = 0;
    std::int64_t hits = 0;
    std::int64_t updated = 0; // seconds since the epoch, for by=time
    std::string name;
    std::string area;
};

struct Catalogue
{
    std::vector<Category> categories; // in the service's order
    std::vector<Title> titles;        // by id
    boost::json::object config;
};

struct Date
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// Builds the whole catalogue from a fixed seed: the same base and date always
// give the same bytes, and the titles, names and years depend only on the
// date's year. `base` prefixes every poster, media and page address.
Catalogue generate(const std::string &base, const Date &today);

// What the set-up script draws for each title's poster.
struct Poster
{
    std::string file; // name under posters/
    std::string topColour;
    std::string bottomColour;
    std::string title;
    std::string caption;
};
std::vector<Poster> posters(const Catalogue &catalogue);

} // namespace demo
