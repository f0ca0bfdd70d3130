#pragma once

#include "media_engine.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvanta::media {

class MpvCore;
class MpvEngine;
class MpvUnderlay;
struct SurfaceLink;

// Shows the picture of an MpvEngine: centred in the item, aspect ratio kept,
// black around it, subtitles as the engine draws them. mpv paints straight
// into the window before the scene is drawn, so each video frame is drawn
// once rather than into a texture and then again into the window: the item
// is a hole through which the picture shows (showsPicture), and whatever
// lies beneath it must be transparent there; what lies above is drawn over
// the picture as usual. mpv paints the rest of the window black. Any other
// engine, or none, gives a black item. Pauses the engine when the window is
// minimised or hidden, or the application is sent to the background; never
// resumes it.
class VideoSurface : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvanta::media::MediaEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool showsPicture READ showsPicture NOTIFY showsPictureChanged)

public:
    explicit VideoSurface(QQuickItem *parent = nullptr);
    ~VideoSurface() override;

    MediaEngine *engine() const { return m_engine; }
    void setEngine(MediaEngine *engine);
    bool showsPicture() const { return m_contextReady && isVisible(); }

signals:
    void engineChanged();
    void showsPictureChanged();
    // mpv has a new picture: the window is about to draw a frame for it.
    // Whatever else moves can move in that frame rather than in one of its own.
    void pictureComing();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    friend class MpvUnderlay;

    // Called by the underlay while the UI thread waits for the scene graph.
    std::shared_ptr<MpvCore> coreForRenderer() const;
    void renderContextCreated(quintptr core, bool created, const QString &error);
    void renderContextFreed(quintptr core);
    void pictureRequested();
    void setContextReady(bool ready);
    void updateShowsPicture();
    void watchWindow(QQuickWindow *window);
    void updateAttachment();
    void pauseEngine();

    QPointer<MediaEngine> m_engine;
    QPointer<MpvEngine> m_attached;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowVisibility;
    std::shared_ptr<SurfaceLink> m_link;
    std::shared_ptr<MpvUnderlay> m_underlay;
    bool m_contextReady = false;
    bool m_shownPicture = false;
};

} // namespace orvanta::media
