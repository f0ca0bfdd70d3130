/*
 * Serves three flat lists to QML: numbered sources, episodes and labelled choices. Each model
 * keeps its content and one current index, and data() works out the current role by comparing the
 * row with that index, so no row stores a mark. Replacing the content goes through the base's
 * reset(), which makes views rebuild, while moving only the mark goes through moveMark(), which
 * leaves the rows alone.
 */
#include "play_list_models.h"

#include "catalogue/display_text.h"

namespace orvanta {

namespace {

// Marks move in place: only the two rows that change are told, and a
// rebuilt list would take the focus away.
void moveMark(ListModelBase &model, int &current, int index, int count, int role)
{
    if (index == current)
        return;
    // The new index is stored before the signals go out, because views read data() back while
    // handling them. It is not range-checked: -1 simply marks no row. With 5 rows, moving from -1
    // to 2 tells row 2 alone, and moving from 2 to 4 tells both.
    const int previous = std::exchange(current, index);
    for (int row : {previous, index}) {
        if (row >= 0 && row < count)
            emit model.dataChanged(model.index(row), model.index(row), {role});
    }
}

} // namespace

int SourceListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_count;
}

QVariant SourceListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    switch (role) {
    case LabelRole:
        return labelFor(index.row(), m_labels);
    case CurrentRole:
        return index.row() == m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> SourceListModel::roleNames() const
{
    return {{LabelRole, "label"}, {CurrentRole, "current"}};
}

void SourceListModel::setCount(int count)
{
    reset([&] {
        // A negative count becomes 0; the current index is 0 even then and marks nothing.
        m_count = std::max(0, count);
        m_current = 0;
    });
}

void SourceListModel::setCurrent(int index)
{
    moveMark(*this, m_current, index, m_count, CurrentRole);
}

QString SourceListModel::labelFor(int index, Labels labels)
{
    if (index == 0)
        return QStringLiteral("主线路");
    if (labels == Labels::Words && index == 1)
        return QStringLiteral("线路二");
    if (labels == Labels::Words && index == 2)
        return QStringLiteral("线路三");
    // Positions count from 0 but labels from 1: index 3 gives "线路4", and with Digits index 1 gives
    // "线路2".
    return QStringLiteral("线路") + QString::number(index + 1);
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
    case CurrentRole:
        return index.row() == m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const
{
    return {{NameRole, "name"}, {UrlRole, "url"}, {CurrentRole, "current"}};
}

void EpisodeListModel::setEpisodes(QList<Episode> episodes, int current)
{
    // Rows and mark change within one reset, so no view sees the old mark on new rows.
    reset([&] {
        m_episodes = std::move(episodes);
        m_current = current;
    });
}

void EpisodeListModel::setCurrent(int index)
{
    moveMark(*this, m_current, index, int(m_episodes.size()), CurrentRole);
}

int ChoiceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_labels.size());
}

QVariant ChoiceListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    switch (role) {
    case LabelRole:
        return m_labels[index.row()];
    case CurrentRole:
        return index.row() == m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChoiceListModel::roleNames() const
{
    return {{LabelRole, "label"}, {CurrentRole, "current"}};
}

void ChoiceListModel::setChoices(QStringList labels, int current)
{
    // Order counts too: the same texts rearranged go through the reset.
    if (labels == m_labels) {
        setCurrent(current);
        return;
    }
    reset([&] {
        m_labels = std::move(labels);
        m_current = current;
    });
}

void ChoiceListModel::setCurrent(int index)
{
    moveMark(*this, m_current, index, int(m_labels.size()), CurrentRole);
}

} // namespace orvanta
