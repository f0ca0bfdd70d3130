// The mpv engine and its video surface against real libmpv, with clips made
// by ffmpeg at start and served over loopback: what the server is sent, what
// the engine reports while playing, seeking and failing, what a release
// leaves behind, and what reaches the screen.

#include "app/startup.h"
#include "media/mpv_engine.h"
#include "media/video_surface.h"
#include "platform/libmpv_loader.h"
#include "support/fixture_server.h"
#include "support/run_task.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <set>

using namespace orvanta;
using media::MediaItem;
using media::MpvEngine;
using media::VideoSurface;
using test::FixtureServer;

namespace {

const QString kUserAgent = QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                          "(KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36");
constexpr int kPlayTimeout = 20000;

// An engine drawn by a surface that fills a window, as the player screen has it.
struct Rig
{
    explicit Rig(QSize size = QSize(320, 240))
    {
        window.resize(size);
        surface = new VideoSurface(window.contentItem());
        surface->setSize(size);
        surface->setEngine(&engine);
        QObject::connect(&engine, &MpvEngine::positionChanged, [this](double s) { positions << s; });
        QObject::connect(&engine, &MpvEngine::errorOccurred, [this](const QString &e) { errors << e; });
    }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    // Runs open() without waiting for it; `opened` holds its answer once done.
    void startOpen(const QString &url, QList<QPair<QString, QString>> headers = {})
    {
        opening = [](Rig *rig, MediaItem item) -> QCoro::Task<> {
            const QString error = co_await rig->engine.open(std::move(item));
            rig->opened = error;
        }(this, MediaItem{url, std::move(headers)});
    }

    QQuickWindow window;
    MpvEngine engine;
    VideoSurface *surface = nullptr;
    QList<double> positions;
    QStringList errors;
    std::optional<QString> opened;
    std::optional<QCoro::Task<>> opening;
};

bool near(QRgb pixel, QRgb wanted)
{
    return qAbs(qRed(pixel) - qRed(wanted)) < 60 && qAbs(qGreen(pixel) - qGreen(wanted)) < 60 &&
           qAbs(qBlue(pixel) - qBlue(wanted)) < 60;
}

} // namespace

class TestMediaEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void headersReachTheServer_data();
    void headersReachTheServer();
    void positionsCoverEverySecond();
    void seekResumesNearTheTarget_data();
    void seekResumesNearTheTarget();
    void failuresAreReported_data();
    void failuresAreReported();
    void refusedSeekLetsPositionsThrough();
    void endBeforeAnyFrameIsAFailure();
    void releaseWhileOpenPending_data();
    void releaseWhileOpenPending();
    void surfaceDrawsThePictureCentred();
    void stopEndsAFileHeldForThePicture();
    void pausesWhenTheWindowHides();
    void withoutSurfaceOpenStillCompletes();

private:
    QString url(const char *path) const { return m_server->baseAddress() + QLatin1String(path); }
    std::vector<FixtureServer::Request> requestsFor(const std::string &path) const;

    QTemporaryDir m_dir;
    std::unique_ptr<FixtureServer> m_server;
};

void TestMediaEngine::initTestCase()
{
    const auto loaded = platform::LibmpvLoader::ensureLoaded();
    QVERIFY2(loaded.loaded, qPrintable(loaded.errors.join("; ")));
    QVERIFY(m_dir.isValid());

    // A colourful clip with a keyframe every second, and one whose top half
    // is red and bottom half blue, so the surface test can tell up from down.
    // The third keeps its index at the end, where a stream read once
    // through cannot go back for it.
    const QList<QStringList> clips{
        {"testsrc=size=320x240:rate=25", "", "clip.mp4"},
        {"color=c=red:size=320x240:rate=25", "drawbox=x=0:y=120:w=320:h=120:color=blue:t=fill", "halves.mp4"},
        {"testsrc=size=640x360:rate=25", "", "tail.mp4"},
    };
    for (const QStringList &clip : clips) {
        // The tail clip is long enough that mpv cannot hold it all in the
        // buffer it could go back in.
        QStringList args{"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-t",
                         clip[2] == QLatin1String("tail.mp4") ? "20" : "6", "-i", clip[0]};
        if (!clip[1].isEmpty())
            args << "-vf" << clip[1];
        args << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p" << "-g" << "25";
        if (clip[2] != QLatin1String("tail.mp4"))
            args << "-movflags" << "+faststart";
        args << m_dir.filePath(clip[2]);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), args);
        QVERIFY2(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0,
                 qPrintable("ffmpeg: " + ffmpeg.readAllStandardError()));
    }
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    QRandomGenerator noise(7);
    noise.fillRange(reinterpret_cast<quint32 *>(garbage.data()), garbage.size() / 4);

    m_server = std::make_unique<FixtureServer>();
    const FixtureServer::Reply clip = FixtureServer::file(m_dir.filePath("clip.mp4"), "video/mp4");
    const FixtureServer::Reply halves = FixtureServer::file(m_dir.filePath("halves.mp4"), "video/mp4");
    FixtureServer::Reply tail = FixtureServer::file(m_dir.filePath("tail.mp4"), "video/mp4");
    tail.whole = true;
    m_server->setHandler([=](const FixtureServer::Request &r) -> std::optional<FixtureServer::Reply> {
        if (r.path == "/clip.mp4")
            return clip;
        if (r.path == "/halves.mp4")
            return halves;
        // Served whole, as a stream: no range can be asked for.
        // Served whole, as a stream: no range can be asked for. The clip
        // trickles at about twice its rate, so a seek ahead of it cannot be
        // answered from what has come.
        if (r.path == "/stream.mp4") {
            FixtureServer::Reply whole = clip;
            whole.whole = true;
            whole.bytesPerSecond = int(clip.body.size() / 3);
            return whole;
        }
        if (r.path == "/tail.mp4")
            return tail;
        if (r.path == "/garbage.mp4")
            return FixtureServer::Reply{200, garbage.toStdString(), "video/mp4", 0, {}};
        if (r.path == "/broken.mp4")
            return FixtureServer::Reply{500, "server trouble", "text/plain", 0, {}};
        return FixtureServer::Reply{404, "not here", "text/plain", 0, {}};
    });
}

std::vector<FixtureServer::Request> TestMediaEngine::requestsFor(const std::string &path) const
{
    std::vector<FixtureServer::Request> out;
    for (const auto &r : m_server->requests())
        if (r.path == path)
            out.push_back(r);
    return out;
}

void TestMediaEngine::headersReachTheServer_data()
{
    QTest::addColumn<QString>("referer");
    QTest::addColumn<QString>("refererSent");

    const QString plain = QStringLiteral("http://127.0.0.1/clip.mp4");
    QTest::newRow("exact values") << plain << plain;
    QTest::newRow("a line break cannot add a header")
        << plain + QStringLiteral("\r\nX-Injected: yes") << plain + QStringLiteral("X-Injected: yes");
}

void TestMediaEngine::headersReachTheServer()
{
    QFETCH(QString, referer);
    QFETCH(QString, refererSent);
    m_server->clearRequests();
    Rig rig;
    QVERIFY(rig.show());
    const QString error = test::runTask(rig.engine.open(
        MediaItem{url("/clip.mp4?t=1"), {{"User-Agent", kUserAgent}, {"Referer", referer}}}));
    QCOMPARE(error, QString());
    QTRY_VERIFY_WITH_TIMEOUT(!requestsFor("/clip.mp4").empty(), kPlayTimeout);
    for (const auto &request : requestsFor("/clip.mp4")) {
        QCOMPARE(request.headerValues("User-Agent"), QStringList{kUserAgent});
        QCOMPARE(request.headerValues("Referer"), QStringList{refererSent});
        QVERIFY(request.headerValues("X-Injected").isEmpty());
    }
}

void TestMediaEngine::positionsCoverEverySecond()
{
    Rig rig;
    QVERIFY(rig.show());
    QSignalSpy completed(&rig.engine, &MpvEngine::completedChanged);
    QCOMPARE(test::runTask(rig.engine.open(MediaItem{url("/clip.mp4"), {}})), QString());
    QTRY_VERIFY_WITH_TIMEOUT(rig.engine.completed(), kPlayTimeout);

    std::set<int> seconds;
    for (double p : rig.positions)
        seconds.insert(int(p));
    for (int s = 0; s <= 5; ++s)
        QVERIFY2(seconds.count(s), qPrintable(QStringLiteral("no position in second %1").arg(s)));
    QCOMPARE(qRound(rig.engine.duration()), 6);
    QVERIFY2(!rig.engine.playing(), "the end pauses on the last frame");
    QCOMPARE(completed.count(), 1);
}

void TestMediaEngine::seekResumesNearTheTarget_data()
{
    QTest::addColumn<bool>("whilePlaying");
    QTest::newRow("right after the open, as a resume does") << false;
    QTest::newRow("while playing") << true;
}

void TestMediaEngine::seekResumesNearTheTarget()
{
    QFETCH(bool, whilePlaying);
    Rig rig;
    QVERIFY(rig.show());
    QCOMPARE(test::runTask(rig.engine.open(MediaItem{url("/clip.mp4"), {}})), QString());
    if (whilePlaying)
        QTRY_VERIFY_WITH_TIMEOUT(rig.engine.position() > 1, kPlayTimeout);
    rig.positions.clear();
    rig.engine.seek(4);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.positions.isEmpty(), kPlayTimeout);
    QVERIFY2(qAbs(rig.positions.first() - 4) <= 1, qPrintable(QString::number(rig.positions.first())));
    QTRY_VERIFY_WITH_TIMEOUT(rig.engine.completed(), kPlayTimeout);
    for (double p : rig.positions)
        QVERIFY2(p >= 3, qPrintable(QString::number(p)));
}

void TestMediaEngine::failuresAreReported_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("404") << "/missing.mp4" << "404";
    QTest::newRow("HTTP 500") << "/broken.mp4" << "500";
    QTest::newRow("garbage bytes") << "/garbage.mp4" << "";
}

void TestMediaEngine::failuresAreReported()
{
    QFETCH(QString, path);
    QFETCH(QString, mentions);
    Rig rig;
    QVERIFY(rig.show());
    // The address is accepted; the failure comes while loading.
    QCOMPARE(test::runTask(rig.engine.open(MediaItem{url(path.toLatin1()), {}})), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.errors.isEmpty(), kPlayTimeout);
    QVERIFY(!rig.errors.first().isEmpty());
    QVERIFY2(rig.errors.first().contains(mentions), qPrintable(rig.errors.first()));
    QVERIFY(!rig.engine.buffering());

    // The next episode plays on the same engine.
    test::runTask(rig.engine.stop());
    rig.errors.clear();
    QCOMPARE(test::runTask(rig.engine.open(MediaItem{url("/clip.mp4"), {}})), QString());
    QTRY_VERIFY_WITH_TIMEOUT(rig.engine.position() > 0.5, kPlayTimeout);
    QCOMPARE(rig.errors, QStringList());
}

// A stream served whole cannot seek: mpv accepts the seek, refuses it in
// its log, and plays on from the start. The positions go on from there.
void TestMediaEngine::refusedSeekLetsPositionsThrough()
{
    Rig rig;
    QVERIFY(rig.show());
    QCOMPARE(test::runTask(rig.engine.open(MediaItem{url("/stream.mp4"), {}})), QString());
    rig.engine.seek(4); // as a resume does, right after the open
    QCOMPARE(rig.engine.position(), 4.0);
    QTRY_VERIFY_WITH_TIMEOUT(rig.engine.position() >= 1 && rig.engine.position() < 4, kPlayTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(rig.engine.position() >= 2, kPlayTimeout);
    QCOMPARE(rig.errors, QStringList());
}

// An MP4 whose index comes last, served whole: mpv finds the index at the
// end but cannot go back for the frames, so the file ends at once.
void TestMediaEngine::endBeforeAnyFrameIsAFailure()
{
    Rig rig;
    QVERIFY(rig.show());
    QCOMPARE(test::runTask(rig.engine.open(MediaItem{url("/tail.mp4"), {}})), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.errors.isEmpty(), kPlayTimeout);
    QVERIFY2(rig.errors.first().startsWith(QStringLiteral("无法播放此文件")), qPrintable(rig.errors.first()));
    QVERIFY(!rig.engine.buffering());
}

void TestMediaEngine::releaseWhileOpenPending_data()
{
    QTest::addColumn<bool>("playing");
    QTest::newRow("a file held before any picture can be drawn") << false;
    QTest::newRow("while a file plays") << true;
}

void TestMediaEngine::releaseWhileOpenPending()
{
    QFETCH(bool, playing);
    auto rig = std::make_unique<Rig>();
    if (playing) {
        QVERIFY(rig->show());
        QCOMPARE(test::runTask(rig->engine.open(MediaItem{url("/clip.mp4"), {}})), QString());
        QTRY_VERIFY_WITH_TIMEOUT(rig->engine.position() > 0.5, kPlayTimeout);
        auto stopping = rig->engine.stop();
        rig->startOpen(url("/halves.mp4"));
        rig->engine.seek(3);
        QVERIFY(!rig->opened);
    } else {
        // A hidden window draws nothing, so the file waits for the surface.
        rig->startOpen(url("/clip.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(rig->opened, std::optional<QString>(QString()), kPlayTimeout);
        QTest::qWait(300);
    }

    int notifications = 0;
    const auto count = [&notifications] { ++notifications; };
    MpvEngine &engine = rig->engine;
    for (auto signal : {&MpvEngine::bufferingChanged, &MpvEngine::playingChanged,
                        &MpvEngine::completedChanged, &MpvEngine::mutedChanged})
        connect(&engine, signal, this, count);
    connect(&engine, &MpvEngine::positionChanged, this, count);
    connect(&engine, &MpvEngine::durationChanged, this, count);
    connect(&engine, &MpvEngine::volumeChanged, this, count);
    connect(&engine, &MpvEngine::errorOccurred, this, count);

    engine.release();
    engine.seek(1);
    engine.togglePause();
    QTRY_VERIFY(rig->opened.has_value());
    QCOMPARE(rig->opened->isEmpty(), !playing);
    QTest::qWait(300);
    QCOMPARE(notifications, 0);
    QCOMPARE(test::runTask(engine.open(MediaItem{url("/clip.mp4"), {}})),
             QStringLiteral("the player was released"));
    rig.reset();
}

void TestMediaEngine::surfaceDrawsThePictureCentred()
{
    // Declared in QML as the player screen does: beside a panel, under a
    // mark, twice as wide as the picture, so it stands in the middle of the
    // surface with black either side.
    MpvEngine engine;
    QQmlEngine qml;
    app::prepareEngine(qml);
    qml.rootContext()->setContextProperty(QStringLiteral("mediaEngine"), &engine);
    QQmlComponent component(&qml);
    component.setData(R"(
        import QtQuick
        import Orvanta
        Window {
            width: 800; height: 240; color: "green"
            Rectangle { width: 160; height: 240; color: "gray" }
            VideoSurface { objectName: "surface"; x: 160; width: 640; height: 240; engine: mediaEngine }
            Rectangle { objectName: "mark"; x: 440; y: 100; width: 40; height: 40; color: "white" }
        })",
                      QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    QVERIFY2(window, qPrintable(component.errorString()));
    auto *surface = window->findChild<VideoSurface *>();
    QVERIFY(surface);
    QCOMPARE(surface->engine(), &engine);
    auto *mark = window->findChild<QQuickItem *>(QStringLiteral("mark"));
    QVERIFY(mark);

    // Opened well before the window shows: the file opens, and mpv waits
    // for the picture's context before it makes the video output.
    m_server->clearRequests();
    std::optional<QString> opened;
    auto opening = [](MpvEngine &e, std::optional<QString> &out, QString url) -> QCoro::Task<> {
        MediaItem item{url, {}};
        out = co_await e.open(std::move(item));
    }(engine, opened, url("/halves.mp4"));
    QTRY_VERIFY_WITH_TIMEOUT(opened.has_value(), kPlayTimeout);
    QCOMPARE(*opened, QString());
    QTRY_VERIFY_WITH_TIMEOUT(!requestsFor("/halves.mp4").empty(), kPlayTimeout);
    QTest::qWait(300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(surface->showsPicture(), kPlayTimeout);
    const auto drawn = [&window, mark] {
        const QImage shot = window->grabWindow();
        const int markX = int(mark->x()) + 20;
        return near(shot.pixel(80, 120), qRgb(128, 128, 128)) && near(shot.pixel(600, 40), qRgb(255, 0, 0)) &&
               near(shot.pixel(600, 200), qRgb(0, 0, 255)) && near(shot.pixel(220, 120), qRgb(0, 0, 0)) &&
               near(shot.pixel(740, 120), qRgb(0, 0, 0)) && near(shot.pixel(markX, 120), qRgb(255, 255, 255));
    };
    QTRY_VERIFY_WITH_TIMEOUT(drawn(), kPlayTimeout);

    // Paused, the window still draws the picture in each frame that
    // something else moves in.
    engine.pause();
    QTRY_VERIFY_WITH_TIMEOUT(!engine.playing(), kPlayTimeout);
    for (int x : {400, 520, 360}) {
        mark->setX(x);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(), kPlayTimeout);
    }

    // Hidden, it lets the window's own colour through again.
    surface->setVisible(false);
    QVERIFY(!surface->showsPicture());
    QTRY_VERIFY_WITH_TIMEOUT(near(window->grabWindow().pixel(600, 40), qRgb(0, 128, 0)), kPlayTimeout);
}

void TestMediaEngine::stopEndsAFileHeldForThePicture()
{
    // The window never shows before the stop, so nothing can be drawn yet:
    // the file opens but does not play, and a stop (or the next open) ends it.
    m_server->clearRequests();
    Rig rig;
    rig.startOpen(url("/halves.mp4"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.opened, std::optional<QString>(QString()), kPlayTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!requestsFor("/halves.mp4").empty(), kPlayTimeout);
    QTest::qWait(300);
    QVERIFY2(rig.engine.position() == 0, "the held file played");
    test::runTask(rig.engine.stop());

    rig.startOpen(url("/halves.mp4"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.opened, std::optional<QString>(QString()), kPlayTimeout);
    QTest::qWait(300);
    QVERIFY(rig.show());
    QCOMPARE(test::runTask(rig.engine.open(MediaItem{url("/clip.mp4"), {}})), QString());
    QTRY_VERIFY_WITH_TIMEOUT(rig.engine.position() > 0.5, kPlayTimeout);
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(u'\n')));
}

void TestMediaEngine::pausesWhenTheWindowHides()
{
    Rig rig;
    QVERIFY(rig.show());
    QCOMPARE(test::runTask(rig.engine.open(MediaItem{url("/clip.mp4"), {}})), QString());
    QTRY_VERIFY_WITH_TIMEOUT(rig.engine.playing() && rig.engine.position() > 0.5, kPlayTimeout);
    rig.window.hide();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.engine.playing(), kPlayTimeout);
    rig.window.show();
    QTest::qWait(300);
    QVERIFY2(!rig.engine.playing(), "showing the window again does not resume");
}

void TestMediaEngine::withoutSurfaceOpenStillCompletes()
{
    MpvEngine engine;
    QCOMPARE(test::runTask(engine.open(MediaItem{url("/clip.mp4"), {}})), QString());
    engine.release();
}

int main(int argc, char **argv)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts("SKIP: video needs a display; run the tests under xvfb-run");
        return 77;
    }
#endif
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestMediaEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_media_engine.moc"
