#pragma once

#include "core/json.h"
#include "list_model_base.h"

#include <QtQml/qqmlregistration.h>

namespace orvanta {

// Title cards: the records stay as the service sent them; the roles give the
// texts a card shows, decoded for display, and the resolved picture address.
class VideoListModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists come from screen states")

public:
    enum Role {
        VodIdRole = Qt::UserRole + 1,
        HasIdRole,
        NameRole,
        PicRole,
        RemarksRole,
        ActorsRole,
    };

    explicit VideoListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setVideos(json::array videos);
    void clear() { setVideos({}); }
    const json::array &videos() const { return m_videos; }
    // The card of the title with that "vod_id" as text; -1 when there is none.
    Q_INVOKABLE int indexOf(const QString &vodId) const;

private:
    json::array m_videos;
    QStringList m_pics;
};

} // namespace orvanta
