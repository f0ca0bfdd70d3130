/*
 * Holds a list of JSON records and answers most roles by reading the record when asked; the
 * picture address is resolved beforehand into a second list. The two lists run in parallel by row,
 * so a change to one is matched in the other before views are told it is done. Setting videos
 * either resets the model or updates it in place by trimming, overwriting and then appending.
 */
#include "video_list_model.h"

#include "catalogue/display_text.h"
#include "catalogue/fields.h"
#include "catalogue/picture_address.h"
#include "catalogue/records.h"

#include <algorithm>

namespace orvanta {

namespace {
// Used for a record that is not an object, so data() has a lasting object to refer to and finds no
// fields in it.
const json::object kEmpty;

QString pictureOf(const json::value &value)
{
    return value.is_object() ? pictureAddress(value.get_object()) : QString();
}
} // namespace

VideoListModel::VideoListModel(QObject *parent) : ListModelBase(parent) {}

int VideoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_videos.size());
}

QVariant VideoListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const json::value &value = m_videos[size_t(index.row())];
    const json::object &video = value.is_object() ? value.get_object() : kEmpty;
    switch (role) {
    case VodIdRole:
        return videoIdOf(video);
    case HasIdRole: {
        // An id that is present but null counts as missing.
        const json::value *id = member(video, fields::vodId);
        return id && !id->is_null();
    }
    case NameRole:
        return displayText(video, fields::vodName);
    case PicRole:
        return m_pics[index.row()];
    case RemarksRole:
        return displayText(video, fields::vodRemarks);
    case ActorsRole:
        return displayText(actorLine(textOf(video, fields::vodActor)));
    default:
        return {};
    }
}

QHash<int, QByteArray> VideoListModel::roleNames() const
{
    return {{VodIdRole, "vodId"},     {HasIdRole, "hasId"},     {NameRole, "name"},
            {PicRole, "pic"},         {RemarksRole, "remarks"}, {ActorsRole, "actors"}};
}

void VideoListModel::setVideos(json::array videos)
{
    // Past this branch both lists have at least one row, which keeps the range in dataChanged()
    // below valid.
    if (m_videos.empty() || videos.empty()) {
        reset([&] {
            m_videos = std::move(videos);
            // Resolved once per list, so a refused address is reported once.
            m_pics.clear();
            m_pics.reserve(qsizetype(m_videos.size()));
            for (const json::value &value : m_videos)
                m_pics.append(pictureOf(value));
        });
        return;
    }
    // A list replacing one on screen (the next page) changes its rows in
    // place: a view reset would scroll back to the top and rebuild every
    // card.
    const size_t before = m_videos.size();
    const size_t after = videos.size();
    if (after < before) {
        // Row ranges are inclusive: going from 20 rows to 12 removes rows 12 to 19.
        beginRemoveRows({}, int(after), int(before) - 1);
        m_videos.resize(after);
        m_pics.resize(qsizetype(after));
        endRemoveRows();
    }
    const size_t kept = std::min(before, after);
    for (size_t i = 0; i < kept; ++i) {
        m_videos[i] = std::move(videos[i]);
        // Read from m_videos, since videos[i] has just been moved from.
        m_pics[qsizetype(i)] = pictureOf(m_videos[i]);
    }
    // Naming no roles makes views re-read them all.
    emit dataChanged(index(0), index(int(kept) - 1));
    if (after > before) {
        beginInsertRows({}, int(before), int(after) - 1);
        for (size_t i = before; i < after; ++i) {
            // The picture is taken first, because the next line moves the record away.
            m_pics.append(pictureOf(videos[i]));
            m_videos.push_back(std::move(videos[i]));
        }
        endInsertRows();
    }
}

int VideoListModel::indexOf(const QString &vodId) const
{
    // If an id repeats, the first row wins.
    for (size_t i = 0; i < m_videos.size(); ++i) {
        if (m_videos[i].is_object() && videoIdOf(m_videos[i].get_object()) == vodId)
            return int(i);
    }
    return -1;
}

} // namespace orvanta
