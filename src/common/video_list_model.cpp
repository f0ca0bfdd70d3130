/*
 * Serves a list of title records to a view, one row per record and one role per shown field.
 * setVideos replaces the records and works out their picture addresses once; data then reads both
 * by row number, so the two lists must stay equally long.
 */
#include "video_list_model.h"

#include "display_text.h"
#include "picture_address.h"
#include "records.h"

namespace orvanta {

namespace {
// Stands in for an entry that is not an object, so the roles read absent members instead of
// failing.
const json::object kEmpty;
}

VideoListModel::VideoListModel(QObject *parent) : ListModelBase(parent) {}

int VideoListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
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
        const json::value *id = member(video, "vod_id");
        // Tells a missing or null id from one that is present, even if its text is empty.
        return id && !id->is_null();
    }
    case NameRole:
        return displayText(video, "vod_name");
    case PicRole:
        return m_pics[index.row()];
    case RemarksRole:
        return displayText(video, "vod_remarks");
    case ActorsRole:
        return displayText(actorLine(textOf(video, "vod_actor")));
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
    reset([&] {
        m_videos = std::move(videos);
        // Resolved once per list, so a refused address is reported once.
        m_pics.clear();
        m_pics.reserve(qsizetype(m_videos.size()));
        // An entry that is not an object still adds an empty address, or later rows would show
        // their neighbour's picture.
        for (const json::value &value : m_videos)
            m_pics.append(value.is_object() ? pictureAddress(value.get_object()) : QString());
    });
}

} // namespace orvanta
