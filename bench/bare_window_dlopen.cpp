// The floor of start-up when libmpv must be in before any window shows: the
// bare window of bench/bare_window.qml, with the libmpv named on the command
// line loaded at run time first. With --parallel the load runs on a thread
// while the window is built hidden, and the window is shown once both are
// done. Nothing of the program's own is in it.
// usage: bare_window_dlopen <window.qml> <libmpv> [--parallel]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLibrary>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>

#include <cstdio>
#include <future>
#include <memory>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <window.qml> <libmpv> [--parallel]\n", argv[0]);
        return 2;
    }
    const bool parallel = argc > 3 && QByteArray(argv[3]) == "--parallel";
    const QString libmpv = QString::fromLocal8Bit(argv[2]);
    auto load = [libmpv] {
        QLibrary library(libmpv);
        return library.load();
    };
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    QQmlComponent component(&engine, QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    std::future<bool> loaded = std::async(parallel ? std::launch::async : std::launch::deferred, load);
    if (!parallel)
        loaded.wait();
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("visible"), false}}));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!loaded.get() || !window) {
        std::fprintf(stderr, "could not load %s or build the window\n", argv[2]);
        return 1;
    }
    window->setVisible(true);
    return app.exec();
}
