#include "startup.h"

#include "app/image_network.h"
#include "common/console.h"
#include "platform/libmpv_loader.h"
#include "platform/platform.h"
#include "store/preferences_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSGRendererInterface>

#include <atomic>
#include <clocale>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

extern void qml_register_types_Orvanta();

namespace orvanta::app {

namespace {

QString graphicsApiName(QSGRendererInterface::GraphicsApi api)
{
    switch (api) {
    case QSGRendererInterface::OpenGL:
        return QStringLiteral("OpenGL");
    case QSGRendererInterface::Software:
        return QStringLiteral("Software");
    case QSGRendererInterface::Direct3D11:
        return QStringLiteral("Direct3D 11");
    case QSGRendererInterface::Vulkan:
        return QStringLiteral("Vulkan");
    case QSGRendererInterface::Metal:
        return QStringLiteral("Metal");
    default:
        return QStringLiteral("other (%1)").arg(int(api));
    }
}

// Loads the plug-ins of the first screen: the GL driver (asked whether it
// renders on a thread), the QML modules it imports, and the image formats.
void preloadToolkitLibraries(QQmlEngine &engine)
{
    QOpenGLContext::supportsThreadedOpenGL();
    QQmlComponent imports(&engine);
    imports.setData("import QtQuick\n"
                    "import QtQuick.Controls\n"
                    "import QtQuick.Controls.Material\n"
                    "import QtQuick.Shapes\n"
                    "import Qt5Compat.GraphicalEffects\n"
                    "QtObject {}\n",
                    QUrl());
    std::unique_ptr<QObject> loaded(imports.create());
    QImageReader::supportedImageFormats();
}

} // namespace

void registerResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qml_register_types_Orvanta();
    if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf")) < 0)
        console::line(QStringLiteral("Icon font could not be loaded; icons will be missing."));
}

void prepareEngine(QQmlEngine &engine)
{
    registerResources();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    installImageNetwork(engine);
}

platform::Registration preferencesStoreRegistration()
{
    return {QStringLiteral("preferences store"), [] {
                const auto &paths = platform::services().pathProvider;
                if (!paths)
                    throw std::runtime_error("no path provider");
                const QString dir = paths->appDataDir();
                if (dir.isEmpty() || !QDir().mkpath(dir))
                    throw std::runtime_error("cannot create the folder " + QDir::toNativeSeparators(dir).toStdString());
                store::PreferencesStore::setFolder(dir);
            }};
}

namespace {

// Hands libmpv's load result from its worker to the UI thread. The worker
// may finish before the UI thread waits, or while it waits in its event
// loop; one atomic state decides which side goes on.
class LibmpvHandOff
{
public:
    // Worker side: stores the result and wakes a waiting UI thread.
    void finish(platform::LibmpvLoader::Result result, qint64 ms)
    {
        m_result = std::move(result);
        m_ms = ms;
        int expected = Pending;
        if (!m_state.compare_exchange_strong(expected, Done))
            QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
    }

    // UI side: returns once the result is in, serving events meanwhile so
    // that replies already on their way are taken in.
    void wait()
    {
        QEventLoop loop;
        m_loop = &loop;
        int expected = Pending;
        if (m_state.compare_exchange_strong(expected, Waiting))
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    const platform::LibmpvLoader::Result &result() const { return m_result; }
    qint64 ms() const { return m_ms; }

private:
    enum { Pending, Waiting, Done };
    std::atomic<int> m_state{Pending};
    QEventLoop *m_loop = nullptr;
    platform::LibmpvLoader::Result m_result;
    qint64 m_ms = 0;
};

} // namespace

int run(int &argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    console::prepareConsole();
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTA_VERSION));

    // 1. Platform facilities, each on its own guard.
    platform::registerAll(platform::defaultRegistrations({preferencesStoreRegistration()}));
    platform::services().systemUi = platform::makeSystemUi();

    // 3. The toolkit. Qt's Windows default is Direct3D; mpv renders with OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvanta"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    // The system's loader takes one library at a time: the toolkit's own go
    // first, so that libmpv loads beside work that loads none.
    preloadToolkitLibraries(engine);

    // 2. libmpv, loaded on a worker while the window is built hidden; a
    // failure still ends the program before any window is shown.
    LibmpvHandOff mpvLoad;
    std::thread mpvWorker([&mpvLoad] {
        QElapsedTimer timer;
        timer.start();
        auto result = platform::LibmpvLoader::ensureLoaded();
        mpvLoad.finish(std::move(result), timer.elapsed());
    });
    const auto joinWorker = qScopeGuard([&mpvWorker] { mpvWorker.join(); });

    // 6, built ahead and hidden: the root object and its first screen.
#ifdef Q_OS_WIN
    QGuiApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
#else
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
#endif
    prepareEngine(engine);
    engine.setInitialProperties({{QStringLiteral("visible"), false}});
    QQuickWindow *window = nullptr;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app,
                     [&sinceStart, &window](QObject *object, const QUrl &url) {
        if (!object) {
            console::line(QStringLiteral("Could not create the main window from ") + url.toString());
            return;
        }
        window = qobject_cast<QQuickWindow *>(object);
        if (!window)
            return;
        QObject::connect(window, &QQuickWindow::sceneGraphInitialized, window, [w = window] {
            console::line(QStringLiteral("Graphics API: ") + graphicsApiName(w->rendererInterface()->graphicsApi()));
        }, Qt::DirectConnection);
        auto reported = std::make_shared<bool>(false);
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&sinceStart, reported] {
            if (std::exchange(*reported, true))
                return;
            console::line(QStringLiteral("First frame after %1 ms").arg(sinceStart.elapsed()));
            platform::settleHeap();
        }, Qt::DirectConnection);
    });
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/app/MyApp.qml")));

    mpvLoad.wait();
    const platform::LibmpvLoader::Result &mpv = mpvLoad.result();
    if (!mpv.loaded) {
        for (const QString &line : platform::LibmpvLoader::failureReport(mpv))
            console::line(line);
        return 1;
    }
    console::line(QStringLiteral("libmpv loaded from %1 in %2 ms").arg(mpv.file).arg(mpvLoad.ms()));
    // libmpv parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
    if (!window)
        return 1;

    // 4 and 5. Landscape only, then immersive; answered without waiting.
    platform::services().systemUi->setPreferredOrientations(
        {platform::Orientation::LandscapeLeft, platform::Orientation::LandscapeRight});
    platform::services().systemUi->setImmersiveSticky();

    window->setVisible(true);
    return app.exec();
}

} // namespace orvanta::app
