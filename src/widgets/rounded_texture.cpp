/*
 * Paints a source item's texture as a fan of textured triangles whose outer edge follows a rounded
 * rectangle. The setters and geometryChange() only store values and ask for a repaint;
 * updatePaintNode() does the work, fetching the texture provider when it has none and rebuilding
 * all vertices from the current size and radius. coverRect() chooses the part of the texture to
 * show, and each vertex gets its texture position from that crop.
 */
#include "rounded_texture.h"

#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSGTextureProvider>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvanta {

namespace {
// Eight steps need nine points per corner, so the outline has 36 points and the fan 36 triangles,
// or 108 vertices.
constexpr int kCornerSegments = 8;
}

RoundedTexture::RoundedTexture(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void RoundedTexture::setSource(QQuickItem *source)
{
    if (m_source == source)
        return;
    m_source = source;
    // The provider belongs to the previous source; clearing it makes the next updatePaintNode()
    // ask the new one.
    m_provider.clear();
    emit sourceChanged();
    update();
}

void RoundedTexture::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void RoundedTexture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

// The longer side is cut equally at both ends. A 200×100 texture on a square box has aspects 2 and
// 1, so w is 0.5 and the crop runs from 0.25 to 0.75 across at full height. An empty size would
// divide by zero, so it gets the whole texture.
QRectF RoundedTexture::coverRect(const QSizeF &texture, const QSizeF &box)
{
    if (texture.isEmpty() || box.isEmpty())
        return QRectF(0, 0, 1, 1);
    const qreal textureAspect = texture.width() / texture.height();
    const qreal boxAspect = box.width() / box.height();
    if (textureAspect > boxAspect) {
        const qreal w = boxAspect / textureAspect;
        return QRectF((1 - w) / 2, 0, w, 1);
    }
    const qreal h = textureAspect / boxAspect;
    return QRectF(0, (1 - h) / 2, 1, h);
}

QSGNode *RoundedTexture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // Runs on the render thread while the UI thread is blocked.
    if (m_source && !m_provider) {
        m_provider = m_source->textureProvider();
        // A source may have no provider yet; the pointer then stays null and the next paint tries
        // again. The queued connection makes update() run in this item's own thread, as the signal
        // can come from the render thread.
        if (m_provider)
            connect(m_provider.data(), &QSGTextureProvider::textureChanged, this, &QQuickItem::update,
                    Qt::QueuedConnection);
    }
    QSGTexture *texture = m_provider ? m_provider->texture() : nullptr;
    if (!texture || width() <= 0 || height() <= 0) {
        // With nothing to draw, the old node must be deleted here before null is returned, or it
        // would leak.
        delete old;
        return nullptr;
    }

    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGTextureMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    auto *material = static_cast<QSGTextureMaterial *>(node->material());
    material->setTexture(texture);
    material->setFiltering(QSGTexture::Linear);

    // The outline: four quarter circles, then a fan of triangles around the centre.
    const qreal w = width(), h = height();
    // Beyond half the shorter side the corner circles would overlap: a 100×40 item with radius 30
    // is drawn with 20.
    const qreal r = std::clamp<qreal>(m_radius, 0, std::min(w, h) / 2);
    QList<QPointF> outline;
    const QPointF centres[4] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= kCornerSegments; ++s) {
            // With y pointing down, corner 0 sweeps from -90 to 0 degrees, from the top edge to
            // the right edge. The next three go on clockwise, in the order of centres, so the
            // straight sides are simply the gaps between arcs.
            const qreal angle = (corner * 90.0 - 90.0 + 90.0 * s / kCornerSegments) * std::numbers::pi / 180.0;
            outline.append(centres[corner] + QPointF(r * std::cos(angle), r * std::sin(angle)));
        }
    }
    const QRectF crop = coverRect(texture->textureSize(), QSizeF(w, h));
    // A texture may share an atlas with others, so the 0..1 crop is scaled into the part of the
    // atlas that is its own.
    const QRectF sub = texture->normalizedTextureSubRect();
    const auto texturePoint = [&](const QPointF &p) {
        const qreal u = crop.x() + crop.width() * p.x() / w;
        const qreal v = crop.y() + crop.height() * p.y() / h;
        return QPointF(sub.x() + u * sub.width(), sub.y() + v * sub.height());
    };

    QSGGeometry *geometry = node->geometry();
    const int triangles = int(outline.size());
    geometry->allocate(triangles * 3);
    QSGGeometry::TexturedPoint2D *v = geometry->vertexDataAsTexturedPoint2D();
    const QPointF centre(w / 2, h / 2);
    const QPointF centreTexture = texturePoint(centre);
    for (int i = 0; i < triangles; ++i) {
        const QPointF &a = outline[i];
        // The modulo joins the last point to the first and closes the fan.
        const QPointF &b = outline[(i + 1) % triangles];
        const QPointF ta = texturePoint(a), tb = texturePoint(b);
        v[i * 3 + 0].set(float(centre.x()), float(centre.y()), float(centreTexture.x()), float(centreTexture.y()));
        v[i * 3 + 1].set(float(a.x()), float(a.y()), float(ta.x()), float(ta.y()));
        v[i * 3 + 2].set(float(b.x()), float(b.y()), float(tb.x()), float(tb.y()));
    }
    // The node is reused with its vertices rewritten in place, so the renderer has to be told that
    // they changed.
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

} // namespace orvanta
