#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvanta {

// A year or order choice: the label shown and the value sent to the service.
struct FilterOption
{
    QString name;
    QString value;
    bool operator==(const FilterOption &) const = default;
};

// What a category's filter bar offers besides its sub-categories.
struct FilterOptions
{
    // Empty until the first configuration load has ended.
    QList<FilterOption> years;
    // Empty until the first configuration load has ended.
    QStringList areas;
    QList<FilterOption> orders = orderOptions();

    // After every configuration load, whether it succeeded or not: the years
    // from the local clock's year, and the areas the configuration names
    // (nothing keeps the current ones); still none gives the default list.
    void afterConfigLoad(const std::optional<QStringList> &configAreas, int currentYear);

    static QList<FilterOption> yearOptions(int currentYear);
    static QList<FilterOption> orderOptions();
    static QStringList defaultAreas();

    bool operator==(const FilterOptions &) const = default;
};

// The filter values of the selected category; empty means "all".
struct FilterSelection
{
    QString year;
    QString area;
    QString order = QStringLiteral("time");
    // The chosen sub-category's "type_id"; none means the section itself.
    std::optional<QString> subType;

    // A new section starts unfiltered, except that the order carries over.
    void resetForNewSection();
    // key is "type", "year", "area" or "order"; an empty "type" value means
    // none. Any other key changes nothing and gives false.
    bool set(const QString &key, const QString &value);

    bool operator==(const FilterSelection &) const = default;
};

struct FilterChoice
{
    QString label;
    QString value;
    bool operator==(const FilterChoice &) const = default;
};

struct FilterRow
{
    QString key;                 // "type", "year", "area" or "order"
    QString label;               // "类型", "年份", "地区" or "排序"
    QList<FilterChoice> choices; // "全部" (empty value) first
    QString current;
    bool operator==(const FilterRow &) const = default;
};

// The filter bar of the section whose "type_id" is sectionId: a "类型" row
// when the section has sub-categories, "年份" and "地区" when there are
// options, "排序" always. Choices with an empty label are left out. Labels
// from the catalogue are decoded for display; values go back as sent.
QList<FilterRow> filterRowsFor(const json::array &categories, const QString &sectionId,
                               const FilterOptions &options, const FilterSelection &selection);

} // namespace orvanta
