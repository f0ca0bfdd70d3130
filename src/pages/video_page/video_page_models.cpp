/*
 * Feeds the lists of sources and episodes to QML, each with one row marked as current. New
 * contents go through reset(), while a new mark goes through moveMark(), which reports just the
 * rows that lose or gain it. The mark is a plain index and may lie outside the list.
 */
#include "video_page_models.h"

#include "common/display_text.h"

namespace orvanta {

namespace {

// Marks move in place: only the two rows that change are told.
void moveMark(ListModelBase &model, int &current, int index, int count, int role)
{
    if (index == current)
        return;
    // The new index is stored before the signals go out, so a view that reads the current role in
    // response gets the new state.
    const int previous = std::exchange(current, index);
    for (int row : {previous, index}) {
        // Either index may be out of range. Moving from -1 to 2 in a list of five reports row 2
        // alone.
        if (row >= 0 && row < count)
            emit model.dataChanged(model.index(row), model.index(row), {role});
    }
}

} // namespace

int PlayerSourcesModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a row has no children of its own.
    return parent.isValid() ? 0 : m_count;
}

QVariant PlayerSourcesModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    switch (role) {
    case LabelRole:
        return labelFor(index.row());
    case CurrentRole:
        return index.row() == m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> PlayerSourcesModel::roleNames() const
{
    return {{LabelRole, "label"}, {CurrentRole, "current"}};
}

void PlayerSourcesModel::setCount(int count)
{
    // Labels depend only on position, so an equal count means the same rows and needs no reset.
    if (count != m_count)
        reset([&] { m_count = count; });
}

void PlayerSourcesModel::setCurrent(int index)
{
    moveMark(*this, m_current, index, m_count, CurrentRole);
}

QString PlayerSourcesModel::labelFor(int index)
{
    // Positions count from 0 and labels from 1: index 1 gives "线路2".
    return index == 0 ? QStringLiteral("主线路") : QStringLiteral("线路") + QString::number(index + 1);
}

int PlayerEpisodesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_episodes.size());
}

QVariant PlayerEpisodesModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Episode &episode = m_episodes[index.row()];
    switch (role) {
    case NameRole:
        // The name is prepared for display, while the address below is handed out as stored.
        return displayText(episode.name);
    case UrlRole:
        return episode.url;
    case CurrentRole:
        return index.row() == m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> PlayerEpisodesModel::roleNames() const
{
    return {{NameRole, "name"}, {UrlRole, "url"}, {CurrentRole, "current"}};
}

void PlayerEpisodesModel::setEpisodes(QList<Episode> episodes, int current)
{
    // Rows and mark change in the same reset, so the new list arrives with its own mark.
    reset([&] {
        m_episodes = std::move(episodes);
        m_current = current;
    });
}

void PlayerEpisodesModel::setCurrent(int index)
{
    moveMark(*this, m_current, index, int(m_episodes.size()), CurrentRole);
}

} // namespace orvanta
