#include "video_surface.h"

#include "mpv_api.h"
#include "mpv_engine.h"

#include "core/log.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include <mutex>

namespace orvanta::media {

// What the render thread and mpv's update callback (any mpv thread) know of
// the item: a pointer the item clears under the lock as it goes, so nothing
// is ever posted to an item that no longer exists.
struct SurfaceLink
{
    std::mutex mutex;
    VideoSurface *item = nullptr;

    template <typename Call>
    void post(Call call)
    {
        std::lock_guard lock(mutex);
        if (VideoSurface *target = item)
            QMetaObject::invokeMethod(target, [target, call] { call(target); }, Qt::QueuedConnection);
    }
};

namespace {

void *glProcAddress(void *, const char *name)
{
    QOpenGLContext *gl = QOpenGLContext::currentContext();
    return gl ? reinterpret_cast<void *>(gl->getProcAddress(name)) : nullptr;
}

// mpv's update callback: a new frame, or the picture needs drawing again.
void requestUpdate(void *link)
{
    static_cast<SurfaceLink *>(link)->post([](VideoSurface *item) {
        item->update();
        emit item->pictureComing();
    });
}

} // namespace

// Lives on the render thread. It holds the core while its render context
// exists, and frees the context there before letting the core go.
class MpvRenderer final : public QQuickFramebufferObject::Renderer
{
public:
    explicit MpvRenderer(std::shared_ptr<SurfaceLink> link) : m_link(std::move(link)) {}
    ~MpvRenderer() override
    {
        QObject::disconnect(m_swapWatch);
        freeContext();
    }

protected:
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        return new QOpenGLFramebufferObject(size);
    }

    void synchronize(QQuickFramebufferObject *item) override
    {
        watchSwaps(item->window());
        std::shared_ptr<MpvCore> core = static_cast<VideoSurface *>(item)->coreForRenderer();
        if (core != m_core) {
            freeContext();
            m_core = std::move(core);
            m_failed = false;
        }
        // Made here rather than in render(): the UI thread, waiting for the
        // load it holds back, hears of it as soon as the sync ends, instead
        // of after this frame and whatever frame it is waiting to sync next.
        if (m_core && !m_context && !m_failed)
            createContext();
    }

    void render() override
    {
        if (m_core && !m_context && !m_failed)
            createContext();
        if (!m_context) {
            QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        QOpenGLFramebufferObject *fbo = framebufferObject();
        mpv_opengl_fbo target{int(fbo->handle()), fbo->width(), fbo->height(), 0};
        // mpv draws the picture centred in the target with its aspect ratio
        // and clears the rest to black.
        int flipY = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &target},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        const MpvApi &api = m_core->api();
        const bool newFrame = api.render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        api.render_context_render(m_context, params);
        // mpv leaves its own bindings behind; the scene graph expects its own.
        QQuickOpenGLUtils::resetOpenGLState();
        if (const qint64 since = newFrame ? m_core->takeFirstFrameMark() : -1; since >= 0)
            m_firstFrameSince = since;
    }

private:
    void createContext()
    {
        const MpvApi &api = m_core->api();
        mpv_opengl_init_params gl{&glProcAddress, nullptr};
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        const quintptr core = quintptr(m_core.get());
        if (const int result = api.render_context_create(&m_context, m_core->handle(), params); result < 0) {
            m_context = nullptr;
            m_failed = true;
            const QString error = api.errorText(result);
            m_link->post(
                [core, error](VideoSurface *item) { item->renderContextCreated(core, false, error); });
            QQuickOpenGLUtils::resetOpenGLState();
            return;
        }
        api.render_context_set_update_callback(m_context, &requestUpdate, m_link.get());
        QQuickOpenGLUtils::resetOpenGLState();
        m_link->post([core](VideoSurface *item) { item->renderContextCreated(core, true, {}); });
    }

    void freeContext()
    {
        if (!m_context)
            return;
        const MpvApi &api = m_core->api();
        // mpv takes its update lock here: no callback runs after this.
        api.render_context_set_update_callback(m_context, nullptr, nullptr);
        api.render_context_free(m_context);
        m_context = nullptr;
        const quintptr core = quintptr(m_core.get());
        m_link->post([core](VideoSurface *item) { item->renderContextFreed(core); });
    }

    // A file's first frame counts once it is on screen: when the window that
    // holds it has swapped. frameSwapped comes on this (render) thread.
    void watchSwaps(QQuickWindow *window)
    {
        if (window == m_swapWindow)
            return;
        QObject::disconnect(m_swapWatch);
        m_swapWindow = window;
        if (window)
            m_swapWatch = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { frameSwapped(); },
                                           Qt::DirectConnection);
    }

    void frameSwapped()
    {
        if (m_firstFrameSince < 0)
            return;
        const qint64 ms = (MpvCore::now() - std::exchange(m_firstFrameSince, -1)) / 1000000;
        m_link->post([ms](VideoSurface *) {
            log::note(log::player(), QStringLiteral("First video frame after %1 ms").arg(ms));
        });
    }

    std::shared_ptr<SurfaceLink> m_link;
    std::shared_ptr<MpvCore> m_core;
    mpv_render_context *m_context = nullptr;
    bool m_failed = false;
    QQuickWindow *m_swapWindow = nullptr;
    QMetaObject::Connection m_swapWatch;
    qint64 m_firstFrameSince = -1;
};

VideoSurface::VideoSurface(QQuickItem *parent)
    : QQuickFramebufferObject(parent), m_link(std::make_shared<SurfaceLink>())
{
    m_link->item = this;
    // The texture is as large as the item, pixel for pixel: nearest sampling
    // shows the same picture as linear at a fraction of a software
    // renderer's cost, paid again on every frame of the window.
    setSmooth(false);
    // An item made with a parent is in its window before our itemChange()
    // could hear of it.
    watchWindow(window());
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
                pauseEngine();
        });
}

VideoSurface::~VideoSurface()
{
    {
        std::lock_guard lock(m_link->mutex);
        m_link->item = nullptr;
    }
    if (m_attached)
        m_attached->detachSurface();
}

void VideoSurface::setEngine(MediaEngine *engine)
{
    if (m_engine == engine)
        return;
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (engine) {
        connect(engine, &QObject::destroyed, this, [this] {
            updateAttachment();
            update();
        });
        if (auto *mpv = qobject_cast<MpvEngine *>(engine))
            connect(mpv, &MpvEngine::coreReleased, this, &QQuickItem::update);
    }
    updateAttachment();
    update();
    emit engineChanged();
}

QQuickFramebufferObject::Renderer *VideoSurface::createRenderer() const
{
    return new MpvRenderer(m_link);
}

// The base class hands its texture to the scene graph as translucent, so
// every frame blends the whole picture over what lies beneath it. mpv fills
// the target completely, black bars included: drawn opaque, the scene graph
// skips the blending and whatever the picture covers.
QSGNode *VideoSurface::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    QSGNode *result = QQuickFramebufferObject::updatePaintNode(node, data);
    auto *textureNode = dynamic_cast<QSGSimpleTextureNode *>(result);
    QSGTexture *given = textureNode ? textureNode->texture() : nullptr;
    if (!given || !given->hasAlphaChannel())
        return result;
    auto *native = given->nativeInterface<QNativeInterface::QSGOpenGLTexture>();
    if (!native)
        return result;
    QSGTexture *opaque =
        QNativeInterface::QSGOpenGLTexture::fromNative(native->nativeTexture(), window(), given->textureSize());
    // The base class deletes the node's texture when it makes a new one.
    textureNode->setTexture(opaque);
    delete given;
    return result;
}

void VideoSurface::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickFramebufferObject::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindow(value.window);
}

void VideoSurface::watchWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_windowVisibility);
    m_window = window;
    if (window)
        m_windowVisibility =
            connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility v) {
                if (v == QWindow::Minimized || v == QWindow::Hidden)
                    pauseEngine();
            });
    updateAttachment();
}

// Only a window drawn with OpenGL ever creates a render context; a load must
// not wait for one anywhere else.
void VideoSurface::updateAttachment()
{
    MpvEngine *wanted = qobject_cast<MpvEngine *>(m_engine.data());
    if (!m_window || QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        wanted = nullptr;
    if (wanted == m_attached)
        return;
    if (m_attached)
        m_attached->detachSurface();
    m_attached = wanted;
    if (wanted)
        wanted->attachSurface();
}

std::shared_ptr<MpvCore> VideoSurface::coreForRenderer() const
{
    return m_attached ? m_attached->core() : nullptr;
}

void VideoSurface::renderContextCreated(quintptr core, bool created, const QString &error)
{
    if (!m_attached || quintptr(m_attached->core().get()) != core)
        return;
    if (created)
        m_attached->renderContextCreated();
    else
        m_attached->renderContextFailed(error);
}

void VideoSurface::renderContextFreed(quintptr core)
{
    if (m_attached && quintptr(m_attached->core().get()) == core)
        m_attached->renderContextFreed();
}

void VideoSurface::pauseEngine()
{
    if (m_engine)
        m_engine->pause();
}

} // namespace orvanta::media
