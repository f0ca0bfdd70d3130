#pragma once

#include "media_engine.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvanta::media {

class MpvCore;
class MpvEngine;
struct SurfaceLink;

// Shows the picture of an MpvEngine: centred, aspect ratio kept, black
// around it, subtitles as the engine draws them. Any other engine, or none,
// gives a black surface. Pauses the engine when the window is minimised or
// hidden, or the application is sent to the background; never resumes it.
class VideoSurface : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvanta::media::MediaEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)

public:
    explicit VideoSurface(QQuickItem *parent = nullptr);
    ~VideoSurface() override;

    MediaEngine *engine() const { return m_engine; }
    void setEngine(MediaEngine *engine);

    Renderer *createRenderer() const override;

signals:
    void engineChanged();
    // mpv has a new picture: the window is about to draw a frame for it.
    // Whatever else moves can move in that frame rather than in one of its own.
    void pictureComing();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    friend class MpvRenderer;

    // Called by the renderer while the UI thread waits for the scene graph.
    std::shared_ptr<MpvCore> coreForRenderer() const;
    void renderContextCreated(quintptr core, bool created, const QString &error);
    void renderContextFreed(quintptr core);
    void watchWindow(QQuickWindow *window);
    void updateAttachment();
    void pauseEngine();

    QPointer<MediaEngine> m_engine;
    QPointer<MpvEngine> m_attached;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowVisibility;
    std::shared_ptr<SurfaceLink> m_link;
};

} // namespace orvanta::media
