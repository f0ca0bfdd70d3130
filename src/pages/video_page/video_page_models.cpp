#include "video_page_models.h"

#include "common/display_text.h"

namespace orvanta {

namespace {

// Marks move in place: only the two rows that change are told.
void moveMark(QAbstractListModel &model, int &current, int index, int count, int role)
{
    if (index == current)
        return;
    const int previous = std::exchange(current, index);
    for (int row : {previous, index}) {
        if (row >= 0 && row < count)
            emit model.dataChanged(model.index(row), model.index(row), {role});
    }
}

} // namespace

int PlayerSourcesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant PlayerSourcesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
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
    if (count == m_count)
        return;
    beginResetModel();
    m_count = count;
    endResetModel();
    emit countChanged();
}

void PlayerSourcesModel::setCurrent(int index)
{
    moveMark(*this, m_current, index, m_count, CurrentRole);
}

QString PlayerSourcesModel::labelFor(int index)
{
    return index == 0 ? QStringLiteral("主线路") : QStringLiteral("线路") + QString::number(index + 1);
}

int PlayerEpisodesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_episodes.size());
}

QVariant PlayerEpisodesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Episode &episode = m_episodes[index.row()];
    switch (role) {
    case NameRole:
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
    const bool countChanges = episodes.size() != m_episodes.size();
    beginResetModel();
    m_episodes = std::move(episodes);
    m_current = current;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void PlayerEpisodesModel::setCurrent(int index)
{
    moveMark(*this, m_current, index, int(m_episodes.size()), CurrentRole);
}

} // namespace orvanta
