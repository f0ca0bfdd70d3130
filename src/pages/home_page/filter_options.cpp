/*
 * Supplies the choices of a category's filter bar and keeps the values selected from them. The
 * option lists are refreshed after a configuration load; filterRowsFor then joins them with the
 * section's sub-categories and the current selection into rows of labels and values.
 * FilterSelection::set takes a row's key and a value, so the keys written into the rows must stay
 * the ones it compares with.
 */
#include "filter_options.h"

#include "catalogue/display_text.h"
#include "catalogue/fields.h"
#include "catalogue/records.h"

namespace orvanta {

void FilterOptions::afterConfigLoad(const std::optional<QStringList> &configAreas, int currentYear)
{
    years = yearOptions(currentYear);
    // A list that is present but empty also replaces the old areas, and the check below then fills
    // in the defaults. With no list at all, areas from an earlier load stay.
    if (configAreas)
        areas = *configAreas;
    if (areas.isEmpty())
        areas = defaultAreas();
}

// The first two values follow currentYear and the rest are fixed text: 2025 gives 2025, 2024,
// 2023, 2022, then the decades as their first three digits.
QList<FilterOption> FilterOptions::yearOptions(int currentYear)
{
    // The decades and "older" go out as they are; the client widens them.
    return {{QStringLiteral("今年"), QString::number(currentYear)},
            {QStringLiteral("去年"), QString::number(currentYear - 1)},
            {QStringLiteral("2023"), QStringLiteral("2023")},
            {QStringLiteral("2022"), QStringLiteral("2022")},
            {QStringLiteral("90年代"), QStringLiteral("199")},
            {QStringLiteral("80年代"), QStringLiteral("198")},
            {QStringLiteral("70年代"), QStringLiteral("197")},
            {QStringLiteral("更早"), QStringLiteral("older")}};
}

QList<FilterOption> FilterOptions::orderOptions()
{
    return {{QStringLiteral("按时间"), QStringLiteral("time")},
            {QStringLiteral("按热度"), QStringLiteral("hits")}};
}

QStringList FilterOptions::defaultAreas()
{
    return {QStringLiteral("大陆"), QStringLiteral("香港"), QStringLiteral("台湾"), QStringLiteral("美国"),
            QStringLiteral("韩国"), QStringLiteral("日本"), QStringLiteral("泰国"), QStringLiteral("英国"),
            QStringLiteral("法国"), QStringLiteral("德国")};
}

void FilterSelection::resetForNewSection()
{
    year.clear();
    area.clear();
    // A sub-category id belongs to the section being left; kept, it would take precedence over the
    // new section's own id.
    subType.reset();
}

bool FilterSelection::set(const QString &key, const QString &value)
{
    // Empty text becomes no value here, since absence is what stands for the section itself; the
    // other keys store empty text unchanged.
    if (key == QLatin1String("type"))
        subType = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    else if (key == QLatin1String("year"))
        year = value;
    else if (key == QLatin1String("area"))
        area = value;
    else if (key == QLatin1String("order"))
        order = value;
    else
        return false;
    return true;
}

QList<FilterRow> filterRowsFor(const json::array &categories, const QString &sectionId,
                               const FilterOptions &options, const FilterSelection &selection)
{
    QList<FilterRow> rows;
    const auto add = [&rows](const QString &key, const QString &label, const QList<FilterChoice> &choices,
                             const QString &current) {
        // The leading choice has an empty value, so it matches current whenever that filter is
        // unset. The order row gets it too.
        FilterRow row{key, label, {{QStringLiteral("全部"), QString()}}, current};
        for (const FilterChoice &choice : choices)
            if (!choice.label.isEmpty())
                row.choices.append(choice);
        rows.append(row);
    };

    QList<FilterChoice> types;
    for (const Record *category : subCategoriesOf(categories, sectionId)) {
        const QString id = textOf(*category, fields::typeId);
        if (!positiveCategoryId(id))
            continue;
        types.append({displayText(*category, fields::typeName), id});
    }
    // Unusable ids are dropped before this check, so a section with no usable sub-category gets no
    // row instead of one holding "全部" alone.
    if (!types.isEmpty())
        add(QStringLiteral("type"), QStringLiteral("类型"), types, selection.subType.value_or(QString()));

    const auto choicesOf = [](const QList<FilterOption> &options) {
        QList<FilterChoice> choices;
        for (const FilterOption &option : options)
            choices.append({option.name, option.value});
        return choices;
    };
    if (!options.years.isEmpty())
        add(QStringLiteral("year"), QStringLiteral("年份"), choicesOf(options.years), selection.year);
    if (!options.areas.isEmpty()) {
        QList<FilterChoice> areas;
        for (const QString &area : options.areas)
            areas.append({displayText(area), area});
        add(QStringLiteral("area"), QStringLiteral("地区"), areas, selection.area);
    }
    add(QStringLiteral("order"), QStringLiteral("排序"), choicesOf(options.orders), selection.order);
    return rows;
}

} // namespace orvanta
