// The floor of the player on this stack: a plain Qt Quick window with
// nothing in its scene, libmpv made and initialised at start, its render
// context made in the first frame, and mpv's picture drawn straight into the
// window's framebuffer at the start of each render pass, where the program
// draws it (the window less a 200-pixel side panel). Enter loads the file;
// the console line "First video frame after N ms" counts from that key to
// the swap that first showed the file's picture, as the program's does from
// its player screen opening. Nothing of the program's own is in it.
// usage: bare_player <url>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <atomic>
#include <cstdio>

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

class BarePlayer : public QObject
{
public:
    BarePlayer(QQuickWindow *window, QByteArray url) : m_window(window), m_url(std::move(url))
    {
        m_mpv = mpv_create();
        for (auto [name, value] : {std::pair{"vo", "libmpv"}, {"video-timing-offset", "0"}, {"config", "no"}, {"keep-open", "yes"}, {"audio-fallback-to-null", "yes"},
                                   {"hwdec", "auto-safe"}, {"osc", "no"}, {"input-default-bindings", "no"},
                                   {"video-margin-ratio-left", "0.15625"}})
            mpv_set_option_string(m_mpv, name, value);
        mpv_initialize(m_mpv);
        mpv_set_wakeup_callback(m_mpv, [](void *self) {
            QMetaObject::invokeMethod(static_cast<BarePlayer *>(self), &BarePlayer::drain, Qt::QueuedConnection);
        }, this);
        window->installEventFilter(this);
        connect(window, &QQuickWindow::beforeRenderPassRecording, this, &BarePlayer::render, Qt::DirectConnection);
        connect(window, &QQuickWindow::frameSwapped, this, &BarePlayer::swapped, Qt::DirectConnection);
        connect(window, &QQuickWindow::sceneGraphInvalidated, this, [this] {
            if (m_context)
                mpv_render_context_free(std::exchange(m_context, nullptr));
        }, Qt::DirectConnection);
    }

    ~BarePlayer() override { mpv_terminate_destroy(m_mpv); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return &&
            !m_loading) {
            m_sinceEnter.start();
            m_loading = true;
            const char *command[] = {"loadfile", m_url.constData(), nullptr};
            mpv_command_async(m_mpv, 0, command);
        }
        return false;
    }

private:
    void drain()
    {
        while (mpv_wait_event(m_mpv, 0)->event_id != MPV_EVENT_NONE) {
        }
    }

    // The render thread, inside the window's render pass, the scene still to come.
    void render()
    {
        m_window->beginExternalCommands();
        QQuickOpenGLUtils::resetOpenGLState();
        if (!m_context) {
            mpv_opengl_init_params gl{&procAddress, nullptr};
            mpv_render_param params[] = {
                {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
                {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                {MPV_RENDER_PARAM_INVALID, nullptr},
            };
            if (mpv_render_context_create(&m_context, m_mpv, params) >= 0)
                mpv_render_context_set_update_callback(m_context, [](void *window) {
                    QMetaObject::invokeMethod(static_cast<QQuickWindow *>(window), &QQuickWindow::update,
                                              Qt::QueuedConnection);
                }, m_window);
        }
        if (m_context) {
            const bool frame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
            const qreal ratio = m_window->effectiveDevicePixelRatio();
            mpv_opengl_fbo target{int(QOpenGLContext::currentContext()->defaultFramebufferObject()),
                                  int(m_window->width() * ratio), int(m_window->height() * ratio), 0};
            int flipY = 1;
            mpv_render_param params[] = {
                {MPV_RENDER_PARAM_OPENGL_FBO, &target},
                {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                {MPV_RENDER_PARAM_INVALID, nullptr},
            };
            mpv_render_context_render(m_context, params);
            if (frame && m_loading && !m_shown)
                m_firstDrawn = true;
        }
        QQuickOpenGLUtils::resetOpenGLState();
        m_window->endExternalCommands();
    }

    void swapped()
    {
        if (!m_firstDrawn || m_shown)
            return;
        m_shown = true;
        std::printf("First video frame after %lld ms\n", static_cast<long long>(m_sinceEnter.elapsed()));
        std::fflush(stdout);
    }

    QQuickWindow *m_window;
    QByteArray m_url;
    mpv_handle *m_mpv = nullptr;
    mpv_render_context *m_context = nullptr;
    QElapsedTimer m_sinceEnter;
    std::atomic<bool> m_loading{false};
    bool m_firstDrawn = false;
    bool m_shown = false;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <url>\n", argv[0]);
        return 2;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    // mpv parses numbers the C way.
    std::setlocale(LC_NUMERIC, "C");
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(1280, 720);
    window.setTitle(QStringLiteral("Bare player"));
    BarePlayer player(&window, QByteArray(argv[1]));
    window.show();
    return app.exec();
}
