#include "category_pager.h"

namespace orvanta {

std::optional<QString> categoryIdFor(const std::optional<QString> &subType, const QString &sectionId)
{
    const QString idText = subType.value_or(sectionId);
    if (idText.isEmpty() || idText == QLatin1String("0"))
        return std::nullopt;
    bool ok = false;
    const qint64 id = idText.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QString::number(id);
}

QString CategoryPager::text() const
{
    return QStringLiteral("第 %1 / %2 页").arg(m_page).arg(m_pageCount);
}

bool CategoryPager::next()
{
    if (!hasNext())
        return false;
    ++m_page;
    return true;
}

bool CategoryPager::previous()
{
    if (!hasPrevious())
        return false;
    --m_page;
    return true;
}

VideoListQuery CategoryPager::query(const std::optional<QString> &categoryId,
                                    const FilterSelection &filters) const
{
    VideoListQuery query;
    query.typeId = categoryId;
    query.page = m_page;
    query.year = filters.year;
    query.area = filters.area;
    query.order = filters.order;
    return query;
}

std::optional<CategoryPager::Page> CategoryPager::readReply(const json::object &reply)
{
    const json::value *list = member(reply, "list");
    if (!list || !list->is_array())
        return std::nullopt;
    bool ok = false;
    const int count = textOf(reply, "pagecount").toInt(&ok);
    return Page{list->get_array(), ok ? count : 1};
}

QCoro::Task<std::optional<CategoryPager::Page>> CategoryPager::fetch(VideoListQuery query)
{
    co_return readReply(co_await Api::getVideoList(std::move(query)));
}

} // namespace orvanta
