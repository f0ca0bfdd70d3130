#include "video_surface.h"

#include "mpv_api.h"
#include "mpv_engine.h"

#include "core/log.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QSGSimpleRectNode>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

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

// The answers to the margins the underlay sets match no request of the
// engine's, which counts up from 1, so its queue lets them pass.
constexpr quint64 kMarginReply = ~quint64(0);

} // namespace

// A copy of the picture as mpv last drew it into the window, to draw again
// while mpv has no new one. Render thread only, GL context current.
class PictureCache
{
public:
    // Draws the copy into the window at `rect`; false when there is none of
    // that place (or blits are not to be had), so mpv must draw.
    bool draw(GLuint window, const QRect &rect)
    {
        if (!m_valid || rect != m_rect)
            return false;
        blit(m_fbo, QRect(QPoint(0, 0), rect.size()), window, rect);
        return true;
    }

    // Copies what mpv just drew at `rect`.
    void keep(GLuint window, const QRect &rect)
    {
        m_valid = false;
        if (rect.isEmpty() || !prepare(rect.size()))
            return;
        blit(window, rect, m_fbo, QRect(QPoint(0, 0), rect.size()));
        m_rect = rect;
        m_valid = true;
    }

    void forget() { m_valid = false; }

    void release()
    {
        m_valid = false;
        if (!m_fbo)
            return;
        QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
        gl->glDeleteFramebuffers(1, &m_fbo);
        gl->glDeleteTextures(1, &m_texture);
        m_fbo = m_texture = 0;
        m_size = {};
    }

private:
    bool prepare(const QSize &size)
    {
        QOpenGLContext *context = QOpenGLContext::currentContext();
        // Blits between framebuffers: OpenGL 3.0 and OpenGL ES 3.0.
        if (context->format().majorVersion() < 3)
            return false;
        if (m_fbo && size == m_size)
            return true;
        release();
        QOpenGLFunctions *gl = context->functions();
        gl->glGenTextures(1, &m_texture);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width(), size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
        gl->glGenFramebuffers(1, &m_fbo);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        m_size = size;
        if (!complete)
            release();
        return complete;
    }

    static void blit(GLuint from, const QRect &source, GLuint to, const QRect &target)
    {
        QOpenGLExtraFunctions *gl = QOpenGLContext::currentContext()->extraFunctions();
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        gl->glBlitFramebuffer(source.left(), source.top(), source.left() + source.width(),
                              source.top() + source.height(), target.left(), target.top(),
                              target.left() + target.width(), target.top() + target.height(),
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    GLuint m_texture = 0;
    GLuint m_fbo = 0;
    QSize m_size;
    QRect m_rect;
    bool m_valid = false;
};

// Lives on the render thread, one per item and window, fed by the window's
// signals. It holds the core while its render context exists, and frees the
// context there, with the window's GL context current, before letting the
// core go: when the item has gone, when it moved to another window, or when
// the window's scene graph goes.
class MpvUnderlay
{
public:
    MpvUnderlay(std::shared_ptr<SurfaceLink> link, QQuickWindow *window) : m_link(std::move(link)), m_window(window)
    {
    }
    ~MpvUnderlay()
    {
        // Only a window destroyed without its scene graph's end leaves a
        // context here, with no GL context to free it in: the core, which
        // must outlive the context, is kept rather than freed under it.
        if (m_context)
            new std::shared_ptr<MpvCore>(std::move(m_core));
    }

    static void start(const std::shared_ptr<MpvUnderlay> &self)
    {
        QQuickWindow *window = self->m_window;
        std::lock_guard lock(self->m_connectionsMutex);
        // Direct: each runs on the thread that renders the window.
        self->m_connections = {
            QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [self] { self->synchronize(); },
                             Qt::DirectConnection),
            QObject::connect(window, &QQuickWindow::beforeRenderPassRecording, window, [self] { self->render(); },
                             Qt::DirectConnection),
            QObject::connect(window, &QQuickWindow::frameSwapped, window, [self] { self->frameSwapped(); },
                             Qt::DirectConnection),
            QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, [self] { self->release(); },
                             Qt::DirectConnection),
        };
    }

    // From the UI thread: the item no longer shows in this window.
    void retire() { m_retired.store(true); }

    // mpv's update callback: a new frame, or the picture needs drawing again.
    static void requestUpdate(void *link)
    {
        static_cast<SurfaceLink *>(link)->post([](VideoSurface *item) { item->pictureRequested(); });
    }

private:
    struct Margins
    {
        double left = -1, right = -1, top = -1, bottom = -1;
        bool operator==(const Margins &) const = default;
    };

    // The UI thread waits meanwhile: the item can be read.
    void synchronize()
    {
        VideoSurface *item = nullptr;
        if (!m_retired.load()) {
            std::lock_guard lock(m_link->mutex);
            item = m_link->item;
        }
        if (!item) {
            release();
            stop();
            return;
        }
        std::shared_ptr<MpvCore> core = item->coreForRenderer();
        if (core != m_core) {
            freeContext();
            m_core = std::move(core);
            m_failed = false;
            m_margins = {};
        }
        // Made here rather than in render(): the UI thread, which lets a
        // file held for it go on, hears of it as soon as the sync ends,
        // instead of after this frame and whatever frame it syncs next.
        if (m_core && !m_context && !m_failed)
            createContext();
        m_draw = m_context && item->showsPicture();
        const qreal ratio = m_window->effectiveDevicePixelRatio();
        m_size = QSize(qRound(m_window->width() * ratio), qRound(m_window->height() * ratio));
        const QRectF area = item->mapRectToScene(item->boundingRect());
        // In the framebuffer's pixels, bottom row first.
        m_pixels = QRect(qRound(area.left() * ratio), qRound((m_window->height() - area.bottom()) * ratio),
                         qRound(area.width() * ratio), qRound(area.height() * ratio))
                       .intersected(QRect(QPoint(0, 0), m_size));
        if (m_core && m_window->width() > 0 && m_window->height() > 0)
            placePicture(area);
    }

    // mpv always draws into the whole target; margins, as ratios of the
    // window, box the picture into the item's place.
    void placePicture(const QRectF &area)
    {
        const double w = m_window->width();
        const double h = m_window->height();
        const auto ratio = [](double v) { return std::clamp(v, 0.0, 1.0); };
        const Margins wanted{ratio(area.left() / w), ratio((w - area.right()) / w), ratio(area.top() / h),
                             ratio((h - area.bottom()) / h)};
        if (wanted == m_margins)
            return;
        m_margins = wanted;
        const MpvApi &api = m_core->api();
        const std::array<std::pair<const char *, double>, 4> values{{
            {"video-margin-ratio-left", wanted.left},
            {"video-margin-ratio-right", wanted.right},
            {"video-margin-ratio-top", wanted.top},
            {"video-margin-ratio-bottom", wanted.bottom},
        }};
        for (auto [name, value] : values)
            api.set_property_async(m_core->handle(), kMarginReply, name, MPV_FORMAT_DOUBLE, &value);
    }

    void render()
    {
        if (!m_draw || !m_context)
            return;
        m_window->beginExternalCommands();
        // The scene graph's last frame left its depth test, scissor and
        // blending on; mpv expects GL's defaults.
        QQuickOpenGLUtils::resetOpenGLState();
        const MpvApi &api = m_core->api();
        const bool wanted = api.render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        const GLuint window = QOpenGLContext::currentContext()->defaultFramebufferObject();
        // The window is drawn anew in every frame, the picture with it. When
        // mpv has nothing new (paused, and something else moves), the same
        // picture comes from a copy: mpv would convert and scale it again.
        // Until the file's first frame, mpv only clears its place: cheaper
        // than a copy, which in software waits for the whole frame so far.
        const bool keep = !m_core->awaitsFirstFrame();
        if (wanted || !keep || !m_cache.draw(window, m_pixels)) {
            // The window's own framebuffer, bottom row first.
            mpv_opengl_fbo target{int(window), m_size.width(), m_size.height(), 0};
            int flipY = 1;
            mpv_render_param params[] = {
                {MPV_RENDER_PARAM_OPENGL_FBO, &target},
                {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                {MPV_RENDER_PARAM_INVALID, nullptr},
            };
            api.render_context_render(m_context, params);
            if (wanted || !keep) {
                m_cache.forget();
            } else {
                QQuickOpenGLUtils::resetOpenGLState();
                m_cache.keep(window, m_pixels);
            }
        }
        // mpv leaves its own bindings behind; the scene graph expects its own.
        QQuickOpenGLUtils::resetOpenGLState();
        m_window->endExternalCommands();
        if (const qint64 since = wanted ? m_core->takeFirstFrameMark() : -1; since >= 0)
            m_firstFrameSince = since;
    }

    // A file's first frame counts once it is on screen: when the window that
    // holds it has swapped.
    void frameSwapped()
    {
        if (m_firstFrameSince < 0)
            return;
        const qint64 ms = (MpvCore::now() - std::exchange(m_firstFrameSince, -1)) / 1000000;
        m_link->post([ms](VideoSurface *) {
            log::note(log::player(), QStringLiteral("First video frame after %1 ms").arg(ms));
        });
    }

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
        m_draw = false;
        m_cache.release();
        if (!m_context)
            return;
        const MpvApi &api = m_core->api();
        // mpv takes its update lock here: no callback runs after this.
        api.render_context_set_update_callback(m_context, nullptr, nullptr);
        api.render_context_free(m_context);
        m_context = nullptr;
        QQuickOpenGLUtils::resetOpenGLState();
        const quintptr core = quintptr(m_core.get());
        m_link->post([core](VideoSurface *item) { item->renderContextFreed(core); });
    }

    void release()
    {
        freeContext();
        m_core.reset();
        m_failed = false;
        m_firstFrameSince = -1;
    }

    // Ends the window's calls; the last of them lets this object go.
    void stop()
    {
        std::lock_guard lock(m_connectionsMutex);
        for (const QMetaObject::Connection &c : std::exchange(m_connections, {}))
            QObject::disconnect(c);
    }

    std::shared_ptr<SurfaceLink> m_link;
    QQuickWindow *const m_window;
    std::atomic<bool> m_retired{false};
    std::mutex m_connectionsMutex;
    std::vector<QMetaObject::Connection> m_connections;

    std::shared_ptr<MpvCore> m_core;
    mpv_render_context *m_context = nullptr;
    bool m_failed = false;
    bool m_draw = false;
    QSize m_size;
    QRect m_pixels;
    Margins m_margins;
    PictureCache m_cache;
    qint64 m_firstFrameSince = -1;
};

VideoSurface::VideoSurface(QQuickItem *parent) : QQuickItem(parent), m_link(std::make_shared<SurfaceLink>())
{
    m_link->item = this;
    setFlag(ItemHasContents);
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
    if (m_underlay)
        m_underlay->retire();
    // The underlay frees its context in the window's next frame.
    if (m_window)
        m_window->update();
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
            connect(mpv, &MpvEngine::coreReleased, this, [this] {
                if (m_window)
                    m_window->update();
            });
    }
    updateAttachment();
    update();
    emit engineChanged();
}

// Black where there is no picture; nothing at all where mpv paints it.
QSGNode *VideoSurface::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    if (showsPicture() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    auto *rect = static_cast<QSGSimpleRectNode *>(node);
    if (!rect)
        rect = new QSGSimpleRectNode(boundingRect(), Qt::black);
    rect->setRect(boundingRect());
    return rect;
}

void VideoSurface::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindow(value.window);
    else if (change == ItemVisibleHasChanged)
        updateShowsPicture();
}

void VideoSurface::watchWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_windowVisibility);
    if (m_underlay) {
        m_underlay->retire();
        m_underlay.reset();
        if (m_window)
            m_window->update();
    }
    m_window = window;
    if (window) {
        m_windowVisibility =
            connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility v) {
                if (v == QWindow::Minimized || v == QWindow::Hidden)
                    pauseEngine();
            });
        m_underlay = std::make_shared<MpvUnderlay>(m_link, window);
        MpvUnderlay::start(m_underlay);
    }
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
    setContextReady(false);
    if (wanted)
        wanted->attachSurface();
    if (m_window)
        m_window->update();
}

std::shared_ptr<MpvCore> VideoSurface::coreForRenderer() const
{
    return m_attached ? m_attached->core() : nullptr;
}

void VideoSurface::renderContextCreated(quintptr core, bool created, const QString &error)
{
    if (!m_attached || quintptr(m_attached->core().get()) != core)
        return;
    setContextReady(created);
    if (created)
        m_attached->renderContextCreated();
    else
        m_attached->renderContextFailed(error);
}

void VideoSurface::renderContextFreed(quintptr core)
{
    if (m_attached && quintptr(m_attached->core().get()) == core) {
        setContextReady(false);
        m_attached->renderContextFreed();
    }
}

void VideoSurface::pictureRequested()
{
    if (m_window)
        m_window->update();
    emit pictureComing();
}

void VideoSurface::setContextReady(bool ready)
{
    m_contextReady = ready;
    updateShowsPicture();
}

void VideoSurface::updateShowsPicture()
{
    if (showsPicture() == m_shownPicture)
        return;
    m_shownPicture = showsPicture();
    update();
    emit showsPictureChanged();
}

void VideoSurface::pauseEngine()
{
    if (m_engine)
        m_engine->pause();
}

} // namespace orvanta::media
