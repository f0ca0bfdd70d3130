#include "startup.h"

#include "app/image_network.h"
#include "app/start_gate.h"
#include "common/console.h"
#include "platform/libmpv_loader.h"
#include "platform/platform.h"
#include "store/preferences_store.h"

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <clocale>
#include <future>
#include <memory>
#include <stdexcept>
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

// What the program's console says of its window: the graphics API once the
// scene graph is up, and when the first frame was on screen.
void reportFirstFrame(QQuickWindow *window, const QElapsedTimer &sinceStart)
{
    QObject::connect(window, &QQuickWindow::sceneGraphInitialized, window, [window] {
        console::line(QStringLiteral("Graphics API: ") +
                      graphicsApiName(window->rendererInterface()->graphicsApi()));
    }, Qt::DirectConnection);
    auto reported = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&sinceStart, reported] {
        if (std::exchange(*reported, true))
            return;
        console::line(QStringLiteral("First frame after %1 ms").arg(sinceStart.elapsed()));
        platform::settleHeap();
    }, Qt::DirectConnection);
}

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

    // The toolkit and the window's QML, compiled with every plug-in it
    // imports. The system loader takes one library at a time, so libmpv's
    // hundred libraries wait until the toolkit's are in. Qt's Windows
    // default is Direct3D; mpv renders with OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvanta"));
    // libmpv parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
#ifdef Q_OS_WIN
    QGuiApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
#else
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
#endif
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    prepareEngine(engine);
    const QUrl mainUrl(QStringLiteral("qrc:/qt/qml/Orvanta/app/MyApp.qml"));
    QQmlComponent main(&engine, mainUrl);
    if (!main.isReady()) {
        console::line(QStringLiteral("Could not create the main window from ") + mainUrl.toString() +
                      QStringLiteral(": ") + main.errorString().trimmed());
        return 1;
    }

    // The graphics driver too, up to a current context: the window's
    // first frame needs it, and loading it takes the system loader that
    // libmpv would otherwise hold.
    {
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        if (context.create() && context.makeCurrent(&surface))
            context.doneCurrent();
        // Choosing the render loop matches the driver's name against a
        // list, which sets up a thread's regular-expression stack: another
        // call into the loader.
        QQuickWindow chooser;
    }
    // The accessibility bridge starts its bus thread on the first item that
    // is laid out; a thread cannot start while the loader is busy.
    QAccessible::isActive();

    // 2. libmpv, loaded while the window is built hidden; a failure still
    // ends the program before any window is shown or any screen has begun.
    qint64 mpvLoadMs = 0;
    auto mpvLoad = std::async(std::launch::async, [&mpvLoadMs] {
        QElapsedTimer timer;
        timer.start();
        auto result = platform::LibmpvLoader::ensureLoaded();
        mpvLoadMs = timer.elapsed();
        return result;
    });
    StartGate::close();
    std::unique_ptr<QObject> root(main.createWithInitialProperties({{QStringLiteral("visible"), false}}));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    const platform::LibmpvLoader::Result mpv = mpvLoad.get();
    if (!mpv.loaded) {
        for (const QString &line : platform::LibmpvLoader::failureReport(mpv))
            console::line(line);
        return 1;
    }
    console::line(QStringLiteral("libmpv loaded from %1 in %2 ms").arg(mpv.file).arg(mpvLoadMs));
    if (!window) {
        console::line(QStringLiteral("Could not create the main window from ") + mainUrl.toString() +
                      (root ? QString() : QStringLiteral(": ") + main.errorString().trimmed()));
        return 1;
    }

    // 4 and 5. Landscape only, then immersive; answered without waiting.
    platform::services().systemUi->setPreferredOrientations(
        {platform::Orientation::LandscapeLeft, platform::Orientation::LandscapeRight});
    platform::services().systemUi->setImmersiveSticky();

    // 6. The root object shows its first screen, which begins loading.
    reportFirstFrame(window, sinceStart);
    window->setVisible(true);
    StartGate::open();
    return app.exec();
}

} // namespace orvanta::app
