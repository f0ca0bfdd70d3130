/*
 * Answers image requests by decoding a file from the resources' picture folder and handing the
 * engine a texture factory that holds the decoded image. The scene graph later asks that factory
 * for the texture itself, so decoding and upload are separate steps. A bad name or an unreadable
 * picture gives null in place of a factory.
 */
#include "own_pictures.h"

#include <QImage>
#include <QImageReader>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickTextureFactory>
#include <QQuickWindow>
#include <QSGTexture>

#include <utility>

namespace orvanta::app {

namespace {

class OwnTexture final : public QQuickTextureFactory
{
public:
    explicit OwnTexture(QImage image) : m_image(std::move(image)) {}

    QSGTexture *createTexture(QQuickWindow *window) const override
    {
        // With no atlas option passed, the scene graph gives the image its own texture.
        return window->createTextureFromImage(m_image);
    }
    QSize textureSize() const override { return m_image.size(); }
    int textureByteCount() const override { return int(m_image.sizeInBytes()); }
    QImage image() const override { return m_image; }

private:
    QImage m_image;
};

class OwnPictures final : public QQuickImageProvider
{
public:
    OwnPictures() : QQuickImageProvider(QQuickImageProvider::Texture) {}

    QQuickTextureFactory *requestTexture(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        // A bare file name: nothing outside the folder.
        if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')))
            return nullptr;
        QImageReader reader(QStringLiteral(":/assets/images/") + id);
        // A 400x200 picture asked for at 100x100 is decoded at 100x50; unless both sides are given
        // it keeps its own size.
        if (requestedSize.width() > 0 && requestedSize.height() > 0 && reader.size().isValid())
            reader.setScaledSize(reader.size().scaled(requestedSize, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (image.isNull())
            return nullptr;
        if (size)
            *size = image.size();
        return new OwnTexture(std::move(image));
    }
};

} // namespace

void installOwnPictures(QQmlEngine &engine)
{
    // The engine takes ownership of the provider.
    engine.addImageProvider(QStringLiteral("own"), new OwnPictures);
}

} // namespace orvanta::app
