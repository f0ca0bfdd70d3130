#include "image_network.h"

#include "core/console.h"
#include "platform/platform.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QStandardPaths>

#include <functional>

namespace orvanta::app {

namespace {

constexpr qint64 kCacheBytes = 256 * 1024 * 1024;

class Download;

// What the image loader holds: the shared download's outcome, handed over
// whole once the body has passed the checks.
class SharedReply final : public QNetworkReply
{
public:
    SharedReply(const QNetworkRequest &request, QObject *parent) : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    void attach(Download *download) { m_download = download; }

    void complete(const QNetworkReply &source, const QByteArray &body, QNetworkReply::NetworkError error,
                  const QString &errorText)
    {
        if (isFinished())
            return;
        m_download = nullptr;
        m_body = body;
        for (const auto header : {QNetworkRequest::ContentTypeHeader, QNetworkRequest::LastModifiedHeader})
            setHeader(header, source.header(header));
        for (const auto attribute : {QNetworkRequest::HttpStatusCodeAttribute,
                                     QNetworkRequest::HttpReasonPhraseAttribute,
                                     QNetworkRequest::SourceIsFromCacheAttribute})
            setAttribute(attribute, source.attribute(attribute));
        setHeader(QNetworkRequest::ContentLengthHeader, m_body.size());
        if (error != QNetworkReply::NoError)
            setError(error, errorText);
        setFinished(true);
        emit metaDataChanged();
        if (error != QNetworkReply::NoError)
            emit errorOccurred(error);
        else if (!m_body.isEmpty())
            emit readyRead();
        emit finished();
    }

    void abort() override;

    qint64 bytesAvailable() const override { return m_body.size() - m_read + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_body.size()) - m_read);
        if (n <= 0)
            return isFinished() ? -1 : 0;
        memcpy(data, m_body.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }

private:
    Download *m_download = nullptr;
    QByteArray m_body;
    qint64 m_read = 0;
};

// One transfer of one address, shared by every reply asked for it while it
// runs: cards showing the same poster, and a poster asked again at another
// drawn size, cost one download.
class Download final : public QObject
{
public:
    using Done = std::function<void(Download *)>;

    Download(QNetworkReply *inner, Done done) : m_inner(inner), m_done(std::move(done))
    {
        inner->setParent(this);
        connect(inner, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = m_inner->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > kMaxPictureBytes)
                refuse(QStringLiteral("Picture Too Large: %1 announces %2 bytes").arg(address()).arg(length.toLongLong()));
        });
        connect(inner, &QNetworkReply::readyRead, this, [this] {
            m_body += m_inner->readAll();
            // A body that never ends, or lies about its length, is cut here.
            if (m_body.size() > kMaxPictureBytes)
                refuse(QStringLiteral("Picture Too Large: %1 passed %2 bytes").arg(address()).arg(kMaxPictureBytes));
        });
        connect(inner, &QNetworkReply::finished, this, [this] { finish(); });
    }

    void add(SharedReply *reply)
    {
        reply->attach(this);
        m_waiting.append(reply);
    }

    void drop(SharedReply *reply)
    {
        m_waiting.removeAll(reply);
        bool anyLeft = false;
        for (const auto &waiting : std::as_const(m_waiting))
            anyLeft = anyLeft || waiting;
        // Nobody is waiting any more (the cards scrolled away): stop paying.
        if (!anyLeft && !m_over) {
            m_over = true;
            m_inner->disconnect(this);
            m_inner->abort();
            m_done(this);
        }
    }

private:
    QString address() const { return m_inner->url().toString(QUrl::RemoveUserInfo); }

    void refuse(const QString &line)
    {
        if (m_over)
            return;
        console::line(line);
        m_inner->disconnect(this);
        m_inner->abort();
        deliver({}, QNetworkReply::UnknownContentError, line);
    }

    void finish()
    {
        if (m_over)
            return;
        m_body += m_inner->readAll();
        if (m_inner->error() != QNetworkReply::NoError) {
            deliver({}, m_inner->error(), m_inner->errorString());
            return;
        }
        // The header alone says how large the decoded picture would be; a
        // 30000 × 30000 PNG would keep a decoder busy for many seconds.
        QBuffer buffer(&m_body);
        buffer.open(QIODevice::ReadOnly);
        const QSize declared = QImageReader(&buffer).size();
        if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxPicturePixels) {
            refuse(QStringLiteral("Picture Too Large: %1 declares %2×%3 pixels")
                       .arg(address())
                       .arg(declared.width())
                       .arg(declared.height()));
            return;
        }
        deliver(m_body, QNetworkReply::NoError, {});
    }

    void deliver(const QByteArray &body, QNetworkReply::NetworkError error, const QString &text)
    {
        m_over = true;
        const auto waiting = m_waiting;
        m_waiting.clear();
        for (const auto &reply : waiting) {
            if (reply)
                reply->complete(*m_inner, body, error, text);
        }
        m_done(this);
    }

    QNetworkReply *m_inner;
    Done m_done;
    QByteArray m_body;
    QList<QPointer<SharedReply>> m_waiting;
    bool m_over = false;
};

void SharedReply::abort()
{
    if (isFinished())
        return;
    if (m_download)
        m_download->drop(this);
    m_download = nullptr;
    setError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    setFinished(true);
    emit errorOccurred(QNetworkReply::OperationCanceledError);
    emit finished();
}

class WebOnlyNetworkManager final : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        if (!platform::isWebAddress(request.url()))
            return QNetworkAccessManager::createRequest(op, QNetworkRequest(QUrl(QStringLiteral("blocked:"))), data);
        if (op != GetOperation)
            return QNetworkAccessManager::createRequest(op, request, data);
        const QUrl url = request.url();
        Download *download = m_downloads.value(url);
        if (!download) {
            // Qt's image loader asks for HTTP pipelining; servers that answer
            // pipelined requests out of step hand each card its neighbour's
            // poster, so every picture gets a request of its own.
            QNetworkRequest inner(request);
            inner.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
            // A poster once fetched is taken from the disk cache, whatever
            // its server says about freshness: servers that send no
            // validators would otherwise be asked again every time.
            if (cache() && cache()->metaData(url).isValid())
                inner.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysCache);
            download = new Download(QNetworkAccessManager::createRequest(op, inner, nullptr), [this, url](Download *d) {
                if (m_downloads.value(url) == d)
                    m_downloads.remove(url);
                d->deleteLater();
            });
            download->setParent(this);
            m_downloads.insert(url, download);
        }
        auto *reply = new SharedReply(request, this);
        download->add(reply);
        return reply;
    }

private:
    QHash<QUrl, Download *> m_downloads;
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
