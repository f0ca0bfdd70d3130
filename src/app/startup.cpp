#include "startup.h"

#include "app/image_network.h"
#include "app/own_pictures.h"
#include "core/console.h"
#include "core/log.h"
#include "core/start_gate.h"
#include "platform/libmpv_loader.h"
#include "platform/platform.h"
#include "catalogue/api.h"
#include "store/persisted_keys.h"
#include "store/preferences_store.h"

#include "qml_imports.h"

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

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
    installOwnPictures(engine);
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

// The user's catalogue address, known before the browse screen reads its
// kept home or asks for anything.
void useStoredApiBase()
{
    const std::optional<QString> stored =
        store::PreferencesFile::peekText(store::PreferencesStore::folder(), store::apiBaseKey());
    if (!stored || stored->isEmpty())
        return;
    if (const std::optional<QString> base = Api::normaliseBaseAddress(*stored))
        Api::setStoredBaseAddress(*base);
    else
        console::line(QStringLiteral("Stored catalogue address ignored: ") + *stored);
}

// The QML files loaded by address on first use, and the player's pointer
// strip with Qt Quick Controls, compiled in the background a moment after
// the window shows, so that the first focus glow, spinner or player does not
// wait for its modules to load.
void compileOnDemandFiles(QQmlEngine &engine)
{
    QTimer::singleShot(500, &engine, [&engine] {
        for (const char *file : {"widgets/SoftGlow.qml", "widgets/RingArc.qml", "pages/video_page/PointerControls.qml"})
            new QQmlComponent(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/") + QLatin1String(file)),
                              QQmlComponent::Asynchronous, &engine);
    });
}

// What the program's console says of its window: the graphics API once the
// scene graph is up, and when the first frame was on screen.
void reportFirstFrame(QQuickWindow *window, const QElapsedTimer &sinceStart)
{
    QObject::connect(window, &QQuickWindow::sceneGraphInitialized, window, [window] {
        log::note(log::startup(), QStringLiteral("Graphics API: ") +
                      graphicsApiName(window->rendererInterface()->graphicsApi()));
    }, Qt::DirectConnection);
    auto reported = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&sinceStart, reported] {
        if (std::exchange(*reported, true))
            return;
        log::note(log::startup(), QStringLiteral("First frame after %1 ms").arg(sinceStart.elapsed()));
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
    useStoredApiBase();

    // The toolkit and every plug-in the QML imports come first: the system
    // loader takes one library at a time, and once libmpv's hundred
    // libraries are loading, anything else that needs the loader waits for
    // all of them. Qt's Windows default is Direct3D; mpv renders with OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // Drawn in software (Mesa's llvmpipe, no GPU), a window this size is a
    // few tiles a frame: spread over every core, the threads' hand-offs cost
    // more than they save (a paused frame 19 ms of CPU on 15 threads, 14 on
    // 2). The user's own setting stays; a GPU driver never reads it.
    if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", "2");
    // mpv may play through SDL's audio output, and SDL then takes over
    // SIGINT and SIGTERM for a quit event no one reads: the program would no
    // longer end when told to.
    qputenv("SDL_NO_SIGNAL_HANDLERS", "1");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvanta"));
    // Connecting takes a round trip to the bus, which need not hold up the
    // window's QML.
    std::future<void> sessionBus = platform::connectSessionBus();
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
    {
        QQmlComponent imports(&engine);
        imports.setData(ORVANTA_QML_IMPORTS "Item {}\n", QUrl());
        if (!imports.isReady())
            console::line(QStringLiteral("QML modules missing: ") + imports.errorString().trimmed());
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
    sessionBus.wait();
    QAccessible::isActive();
    // The first picture a window loads asks every image plug-in whether it
    // reads its format, which loads them all.
    QImageReader::supportedImageFormats();

    // 2. libmpv, loaded while the window's QML is compiled and the window
    // built hidden, which now need the loader no more; a failure still ends
    // the program before any window is shown or any screen has begun.
    qint64 mpvLoadMs = 0;
    auto mpvLoad = std::async(std::launch::async, [&mpvLoadMs] {
        QElapsedTimer timer;
        timer.start();
        auto result = platform::LibmpvLoader::ensureLoaded();
        mpvLoadMs = timer.elapsed();
        return result;
    });
    StartGate::close();
    QQmlComponent main(&engine, mainUrl);
    std::unique_ptr<QObject> root(
        main.isReady() ? main.createWithInitialProperties({{QStringLiteral("visible"), false}}) : nullptr);
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    // The native window as well, still unmapped: nothing shows before
    // libmpv is in, but showing it then is all that is left.
    if (window)
        window->create();
    const platform::LibmpvLoader::Result mpv = mpvLoad.get();
    if (!mpv.loaded) {
        for (const QString &line : platform::LibmpvLoader::failureReport(mpv))
            console::line(line);
        return 1;
    }
    log::note(log::startup(), QStringLiteral("libmpv loaded from %1 in %2 ms").arg(mpv.file).arg(mpvLoadMs));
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
    QObject::connect(window, &QQuickWindow::frameSwapped, &engine, [&engine] { compileOnDemandFiles(engine); },
                     Qt::SingleShotConnection);
    window->setVisible(true);
    StartGate::open();
    return app.exec();
}

} // namespace orvanta::app
