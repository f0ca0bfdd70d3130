#include "app/image_network.h"
#include "app/startup.h"
#include "support/console_capture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTest>

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>

using namespace orvanta;

namespace {

// The grid in everyPictureShowsItsOwnAddress() repeats this number as its model, so the two must
// change together.
constexpr int kPictures = 24;

// Spreads the hues evenly, 15 degrees apart: picture 0 has hue 0, picture 5 has 75 and picture 23
// has 345. A picture can thus be recognised by its colour alone.
QColor colourOf(int n)
{
    return QColor::fromHsv((n * 360 / kPictures) % 360, 255, 200);
}

// A plain keep-alive picture server, like the ones posters come from.
class PictureServer
{
public:
    // Pictures and routes are ready before the server starts. The port is bound before the thread
    // runs, so port() is valid at once, and the wait at the end keeps a test from asking before
    // the server listens.
    PictureServer()
    {
        for (int n = 0; n < kPictures; ++n) {
            QImage image(60, 90, QImage::Format_RGB32);
            image.fill(colourOf(n));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            m_pictures.push_back(png.toStdString());
        }
        // The group in the pattern captures the picture number, which picks the entry in
        // m_pictures; a number past the last one makes at() throw.
        m_server.Get(R"(/p/(\d+)\.png)", [this](const httplib::Request &req, httplib::Response &res) {
            const int n = std::stoi(req.matches[1]);
            counted(req.path);
            // Slow enough that cards asking at once overlap.
            std::this_thread::sleep_for(std::chrono::milliseconds(n == 0 ? 300 : 0));
            res.set_content(m_pictures.at(size_t(n)), "image/png");
        });
        // 11 MB, announced in the header.
        m_server.Get("/big.png", [this](const httplib::Request &req, httplib::Response &res) {
            counted(req.path);
            // A real PNG with zeros after it, so only its length can be the reason to refuse it.
            // 11 × 1024 × 1024 is 11534336 bytes, above the 10485760 named in the expected console
            // line, and set_content() sends that length in the header.
            res.set_content(m_pictures.at(1) + std::string(11 * 1024 * 1024, '\0'), "image/png");
        });
        // 11 MB without a length, in chunks, as a stream that never says.
        m_server.Get("/stream.png", [this](const httplib::Request &req, httplib::Response &res) {
            counted(req.path);
            // The provider is called after this handler has returned, so the running total lives
            // on the heap and is shared with the lambda.
            auto sent = std::make_shared<size_t>(0);
            res.set_chunked_content_provider("image/png", [sent](size_t, httplib::DataSink &sink) {
                const std::string chunk(64 * 1024, '\0');
                // Each call sends one 64 KB chunk. The total equals 11 MB after 176 chunks, which
                // is not yet past the limit, so one more goes out before the body ends. A client
                // that has hung up ends it earlier.
                if (*sent > 11 * 1024 * 1024 || !sink.is_writable()) {
                    sink.done();
                    return true;
                }
                *sent += chunk.size();
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // A PNG header that declares 30000 × 30000 pixels.
        m_server.Get("/huge.png", [this](const httplib::Request &req, httplib::Response &res) {
            counted(req.path);
            res.set_content(hugePngHeader(), "image/png");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PictureServer()
    {
        // The thread sits in the listen loop until stop() ends it; joining first would wait for
        // ever.
        m_server.stop();
        m_thread.join();
    }
    int port() const { return m_port; }
    int count(const std::string &path)
    {
        const std::lock_guard lock(m_countMutex);
        return m_count[path];
    }

    // Builds a PNG whose header chunk is well formed, so a reader gets as far as the declared
    // size. At four bytes a pixel, 30000 × 30000 would take 3.6 GB once decoded, though the file
    // itself is only a few kilobytes.
    static std::string hugePngHeader()
    {
        std::string png("\x89PNG\r\n\x1a\n", 8);
        // PNG stores numbers with the highest byte first: 30000 is 0x7530 and becomes 00 00 75 30.
        const auto be32 = [](quint32 v) {
            return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        };
        // The length is passed with the literal because it contains zero bytes, which would
        // otherwise end the string early.
        std::string ihdr = "IHDR" + be32(30000) + be32(30000) + std::string("\x08\x06\x00\x00\x00", 5);
        // The CRC-32 that PNG uses, worked out bit by bit. It covers the chunk's type and data but
        // not its length, so it runs over ihdr before be32(13) is put in front; 13 is two 4-byte
        // sizes plus five more bytes.
        quint32 crc = 0xffffffffu;
        for (const char c : ihdr) {
            crc ^= quint8(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xffffffffu;
        png += be32(13) + ihdr + be32(crc);
        // Pixel data follows, as a real file's would.
        return png + be32(4096) + "IDAT" + std::string(4096, '\0') + be32(0);
    }

private:
    // The server answers on several threads at once.
    void counted(const std::string &path)
    {
        const std::lock_guard lock(m_countMutex);
        ++m_count[path];
    }

    // Guards m_count, which server threads write while the test thread reads it.
    std::mutex m_countMutex;
    std::map<std::string, int> m_count;
    httplib::Server m_server;
    std::vector<std::string> m_pictures;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace

// Qt Test calls initTestCase() once before the tests, and calls a test with a matching _data
// function once for each row added there.
class TestImageNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // This must come before the cache folder is asked for: it moves the standard paths to a
        // test location, so the removal does not touch the user's own cache.
        QStandardPaths::setTestModeEnabled(true);
        // Every run starts without cached pictures, so downloads can be counted.
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    }

    // Qt's image loader asks for HTTP pipelining; a server that answers
    // pipelined requests out of step showed each card its neighbour's poster.
    void everyPictureShowsItsOwnAddress()
    {
        PictureServer server;
        QQuickView view;
        app::prepareEngine(*view.engine());
        view.engine()->rootContext();
        QQmlComponent component(view.engine());
        component.setData(QStringLiteral(R"(
import QtQuick
Grid {
    property int port
    property int ready: 0
    columns: 6
    Repeater {
        model: 24
        Image {
            required property int index
            width: 40; height: 60
            sourceSize.width: width; sourceSize.height: height
            asynchronous: true
            source: "http:/" + "/127.0.0.1:" + port + "/p/" + index + ".png"
            onStatusChanged: if (status === Image.Ready) parent.ready++
        }
    }
})").toUtf8(), QUrl(QStringLiteral("qrc:/test/Pictures.qml")));
        // The port is given as an initial property, so it is set before the images work out their
        // addresses.
        QObject *root = component.createWithInitialProperties({{QStringLiteral("port"), server.port()}});
        QVERIFY2(root, qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root);
        view.resize(240, 240);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE_WITH_TIMEOUT(root->property("ready").toInt(), kPictures, 20000);
        // One frame drawn after the last picture came.
        int frames = 0;
        // Counting starts only after all pictures are ready, so the frame waited for is drawn with
        // them in place.
        connect(&view, &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
        view.update();
        QTRY_VERIFY(frames > 0);

        const QImage shot = view.grabWindow();
        QVERIFY(!shot.isNull());
        const qreal dpr = shot.devicePixelRatio();
        for (int n = 0; n < kPictures; ++n) {
            // Cells are 40 × 60 in six columns. Picture 8 is in column 2, row 1, so its centre is
            // (100, 90), or (200, 180) in the grabbed image when the pixel ratio is 2.
            const QPoint centre(int(((n % 6) * 40 + 20) * dpr), int(((n / 6) * 60 + 30) * dpr));
            const QColor seen = shot.pixelColor(centre);
            const QColor wanted = colourOf(n);
            // Three degrees leave room for small colour shifts in drawing, yet stay far below the
            // 15 between neighbours, so a swapped picture fails.
            QVERIFY2(qAbs(seen.hue() - wanted.hue()) <= 3,
                     qPrintable(QStringLiteral("picture %1 shows hue %2, not %3").arg(n).arg(seen.hue()).arg(wanted.hue())));
        }
    }

    // Pictures a hostile server sends: each shows as failed, with a console
    // line, and none is decoded.
    void refusedPictures_data()
    {
        // Each line is the start of the expected console message; %1 stays open because the port
        // is known only once the server runs.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("line");
        QTest::newRow("11 MB announced") << "/big.png" << "Picture Too Large: http://127.0.0.1:%1/big.png announces";
        QTest::newRow("11 MB unannounced")
            << "/stream.png" << "Picture Too Large: http://127.0.0.1:%1/stream.png passed 10485760 bytes";
        QTest::newRow("30000 x 30000 header")
            << "/huge.png" << "Picture Too Large: http://127.0.0.1:%1/huge.png declares 30000×30000 pixels";
    }
    void refusedPictures()
    {
        QFETCH(QString, path);
        QFETCH(QString, line);
        PictureServer server;
        // Capturing starts before the engine is prepared and the picture is requested, so the
        // refusal line can't be missed.
        test::ConsoleCapture console;
        QQuickView view;
        app::prepareEngine(*view.engine());
        QObject *root = load(view, 1, path, server.port());
        QTRY_COMPARE_WITH_TIMEOUT(root->property("failed").toInt(), 1, 20000);
        // The one picture has failed by now, so this checks that it was not also shown as ready at
        // some point.
        QCOMPARE(root->property("ready").toInt(), 0);
        QVERIFY2(!console.linesStartingWith(line.arg(server.port())).isEmpty(), qPrintable(console.lines().join('\n')));
    }

    // The program's own pictures come from the resources' picture folder
    // alone, whatever the name asks for.
    void ownPictures_data()
    {
        // The two names with a folder in them lead back to images/logo.png, and still must not
        // load.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("logo") << "logo.png" << true;
        QTest::newRow("missing") << "none.png" << false;
        QTest::newRow("up a folder") << "../images/logo.png" << false;
        QTest::newRow("back slash") << "..\\images\\logo.png" << false;
    }
    void ownPictures()
    {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        QQuickView view;
        app::prepareEngine(*view.engine());
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nImage { property string name; source: \"image://own/\" + name }\n",
                          QUrl(QStringLiteral("qrc:/test/Own.qml")));
        std::unique_ptr<QObject> image(component.createWithInitialProperties({{QStringLiteral("name"), name}}));
        QVERIFY2(image, qPrintable(component.errorString()));
        // Waits until loading has settled either way, so the next check sees the final status and
        // a failed picture counts as not shown.
        QTRY_VERIFY(image->property("status").toInt() != 2); // Image.Loading
        QCOMPARE(image->property("status").toInt() == 1, shown); // Image.Ready
        if (shown)
            QCOMPARE(image->property("sourceSize").toSize(), QSize(440, 160));
    }

    // Cards showing one poster, at several drawn sizes, cost one download;
    // later cards take it from the disk cache.
    void oneDownloadPerAddress()
    {
        // Picture 0 is the one the server delays by 300 ms, so the eight requests are open
        // together and a loader that did not join them would be counted more than once.
        PictureServer server;
        QQuickView view;
        app::prepareEngine(*view.engine());
        QObject *root = load(view, 8, "/p/0.png", server.port());
        QTRY_COMPARE_WITH_TIMEOUT(root->property("ready").toInt(), 8, 20000);
        QCOMPARE(server.count("/p/0.png"), 1);

        QQuickView later;
        app::prepareEngine(*later.engine());
        // A step of 7 gives widths 20, 27 and 34. The first view drew 20 to 41 in steps of 3, so
        // the last two sizes are new and need the picture's bytes again.
        QObject *again = load(later, 3, "/p/0.png", server.port(), 7);
        QTRY_COMPARE_WITH_TIMEOUT(again->property("ready").toInt(), 3, 20000);
        // Still one: the second engine got its pictures without another request reaching the
        // server.
        QCOMPARE(server.count("/p/0.png"), 1);
    }

private:
    // count pictures of one address, each at its own drawn size.
    QObject *load(QQuickView &view, int count, const QString &path, int port, int sizeStep = 3)
    {
        // The view is the component's parent, so the component lives on after this function
        // returns and goes when the view does.
        auto *component = new QQmlComponent(view.engine(), &view);
        component->setData(QStringLiteral(R"(
import QtQuick
Row {
    property int pictures
    property string address
    property int step
    property int ready: 0
    property int failed: 0
    Repeater {
        model: pictures
        Image {
            required property int index
            width: 20 + index * step; height: 30 + index * step
            sourceSize.width: width; sourceSize.height: height
            asynchronous: true
            source: address
            onStatusChanged: {
                if (status === Image.Ready) parent.ready++
                if (status === Image.Error) parent.failed++
            }
        }
    }
})").toUtf8(), QUrl(QStringLiteral("qrc:/test/Same.qml")));
        // With the default step of 3, eight pictures are 20, 23 and so on up to 41 wide, each
        // asking for its own sourceSize from the same address.
        QObject *root = component->createWithInitialProperties(
            {{QStringLiteral("pictures"), count},
             {QStringLiteral("address"), QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)},
             {QStringLiteral("step"), sizeStep}});
        if (!root)
            qWarning() << component->errorString();
        view.setContent(QUrl(), component, root);
        view.resize(400, 200);
        view.show();
        return root;
    }
};

// Supplies main() with the application object and event loop that the views need. The class is
// declared in a .cpp file, so its moc code has to be included after it.
QTEST_MAIN(TestImageNetwork)
#include "tst_image_network.moc"
