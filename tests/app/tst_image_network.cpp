#include "app/startup.h"

#include <QBuffer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTest>

#include <httplib.h>

#include <thread>

using namespace orvanta;

namespace {

constexpr int kPictures = 24;

QColor colourOf(int n)
{
    return QColor::fromHsv((n * 360 / kPictures) % 360, 255, 200);
}

// A plain keep-alive picture server, like the ones posters come from.
class PictureServer
{
public:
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
        m_server.Get(R"(/p/(\d+)\.png)", [this](const httplib::Request &req, httplib::Response &res) {
            const int n = std::stoi(req.matches[1]);
            res.set_content(m_pictures.at(size_t(n)), "image/png");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PictureServer()
    {
        m_server.stop();
        m_thread.join();
    }
    int port() const { return m_port; }

private:
    httplib::Server m_server;
    std::vector<std::string> m_pictures;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace

class TestImageNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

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
        QObject *root = component.createWithInitialProperties({{QStringLiteral("port"), server.port()}});
        QVERIFY2(root, qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root);
        view.resize(240, 240);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE_WITH_TIMEOUT(root->property("ready").toInt(), kPictures, 20000);
        QTest::qWait(100);

        const QImage shot = view.grabWindow();
        QVERIFY(!shot.isNull());
        const qreal dpr = shot.devicePixelRatio();
        for (int n = 0; n < kPictures; ++n) {
            const QPoint centre(int(((n % 6) * 40 + 20) * dpr), int(((n / 6) * 60 + 30) * dpr));
            const QColor seen = shot.pixelColor(centre);
            const QColor wanted = colourOf(n);
            QVERIFY2(qAbs(seen.hue() - wanted.hue()) <= 3,
                     qPrintable(QStringLiteral("picture %1 shows hue %2, not %3").arg(n).arg(seen.hue()).arg(wanted.hue())));
        }
    }
};

QTEST_MAIN(TestImageNetwork)
#include "tst_image_network.moc"
