#include "image_network.h"

#include "platform/platform.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QStandardPaths>

namespace orvanta::app {

namespace {

constexpr qint64 kCacheBytes = 256 * 1024 * 1024;

class WebOnlyNetworkManager final : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        if (!platform::isWebAddress(request.url()))
            return QNetworkAccessManager::createRequest(op, QNetworkRequest(QUrl(QStringLiteral("blocked:"))), data);
        // Qt's image loader asks for HTTP pipelining; servers that answer
        // pipelined requests out of step hand each card its neighbour's
        // poster, so every picture gets a request of its own.
        QNetworkRequest unpipelined(request);
        unpipelined.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
        return QNetworkAccessManager::createRequest(op, unpipelined, data);
    }
};

class ImageNetworkFactory final : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override
    {
        auto *manager = new WebOnlyNetworkManager(parent);
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        auto *cache = new QNetworkDiskCache(manager);
        QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (platform::services().pathProvider)
            dir = platform::services().pathProvider->cacheDir();
        cache->setCacheDirectory(dir + QStringLiteral("/images"));
        cache->setMaximumCacheSize(kCacheBytes);
        manager->setCache(cache);
        return manager;
    }
};

} // namespace

void installImageNetwork(QQmlEngine &engine)
{
    // The engine does not own its factory; one stateless factory serves every
    // engine of the process, on whichever thread loads a picture.
    static ImageNetworkFactory factory;
    if (!engine.networkAccessManagerFactory())
        engine.setNetworkAccessManagerFactory(&factory);
}

} // namespace orvanta::app
