/*
 * Supplies QML with two flat lists, the source tabs and the episodes of one source. The tabs store
 * no rows, only a count and a selected index, and their labels are worked out from the position on
 * demand. New contents go in through reset, while a change of selection is announced row by row
 * with dataChanged.
 */
#include "detail_page_models.h"

#include "common/display_text.h"

namespace orvanta {

int SourceTabsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant SourceTabsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    switch (role) {
    case LabelRole:
        return labelFor(index.row());
    case SelectedRole:
        return index.row() == m_selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> SourceTabsModel::roleNames() const
{
    return {{LabelRole, "label"}, {SelectedRole, "selected"}};
}

void SourceTabsModel::setCount(int count)
{
    reset([&] {
        // A negative count becomes 0, and a new set of tabs starts with its first one selected.
        m_count = std::max(0, count);
        m_selected = 0;
    });
}

void SourceTabsModel::setSelected(int index)
{
    if (index == m_selected)
        return;
    const int before = m_selected;
    // Stored before the signal goes out, because views answer dataChanged by calling data(), which
    // compares each row with m_selected.
    m_selected = index;
    // Changed in place: rebuilding the tabs would take the focus away.
    for (int row : {before, index}) {
        // Either index may lie outside the list: with 3 tabs, going from 0 to 5 announces row 0
        // alone and leaves no tab selected.
        if (row >= 0 && row < m_count)
            emit dataChanged(this->index(row), this->index(row), {SelectedRole});
    }
}

QString SourceTabsModel::labelFor(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("主线路");
    case 1:
        return QStringLiteral("线路二");
    case 2:
        return QStringLiteral("线路三");
    default:
        return QStringLiteral("线路") + QString::number(index + 1);
    }
}

int EpisodeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_episodes.size());
}

QVariant EpisodeListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Episode &episode = m_episodes[index.row()];
    switch (role) {
    case NameRole:
        return displayText(episode.name);
    case UrlRole:
        return episode.url;
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const
{
    return {{NameRole, "name"}, {UrlRole, "url"}};
}

void EpisodeListModel::setEpisodes(QList<Episode> episodes)
{
    reset([&] { m_episodes = std::move(episodes); });
}

} // namespace orvanta
