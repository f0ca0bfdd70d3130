#pragma once

// Reading a Qt Quick screen as a person would: items by name, whether they
// are shown, and the texts on screen with their sizes.

#include <QElapsedTimer>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <memory>

namespace orvanta::test {

inline QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The item and every item above it are visible (a screen still fading in
// counts as shown).
inline bool shown(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem())
        if (!p->isVisible())
            return false;
    return item != nullptr;
}

// Waits until the focused item has kept its place on screen for a moment:
// the scroll or the growth a key started has ended, as a person would see
// before pressing the next key.
inline bool waitUntilFocusStill(const QQuickWindow *window, int stillMs = 80, int timeoutMs = 3000)
{
    QElapsedTimer still;
    QRectF last;
    return QTest::qWaitFor([&] {
        const QQuickItem *item = window->activeFocusItem();
        const QRectF now =
            item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
        if (!still.isValid() || now != last) {
            last = now;
            still.start();
            return false;
        }
        return still.elapsed() >= stillMs;
    }, timeoutMs);
}

// A key as a person presses it: returns once the tile it focused has stopped
// moving, so the next key lands where a person's would.
inline bool pressAndWait(QQuickWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window, key, modifiers);
    return waitUntilFocusStill(window);
}

// Waits until the window has drawn a frame that began after this call, so
// every list has built the delegates its last change asked for (lists build
// them when the frame is prepared, not when their model changes).
inline bool waitForFrame(QQuickWindow *window, int timeoutMs = 5000)
{
    // Emitted on the render thread where there is one.
    auto frames = std::make_shared<std::atomic_int>(0);
    const QMetaObject::Connection counting = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [frames] { ++*frames; }, Qt::DirectConnection);
    // The first frame may have begun before the call; the second, asked for
    // once the first is on screen, surely did not.
    bool drawn = true;
    for (int wanted = 1; drawn && wanted <= 2; ++wanted) {
        window->update();
        drawn = QTest::qWaitFor([&] { return frames->load() >= wanted; }, timeoutMs);
    }
    QObject::disconnect(counting);
    return drawn;
}

inline bool isInside(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (const QQuickItem *p = item; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

struct ShownText
{
    QString text;
    int pixelSize = 0;
    QQuickItem *item = nullptr;
};

// Every visible, non-blank text under an item; icons (glyphs of the icon
// font) are left out.
inline void collectShownTexts(QQuickItem *item, QList<ShownText> &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        const QFont font = item->property("font").value<QFont>();
        if (!text.trimmed().isEmpty() && font.family() != QLatin1String("Material Icons"))
            out.append({text, font.pixelSize(), item});
    }
    for (QQuickItem *child : item->childItems())
        collectShownTexts(child, out);
}

inline QList<ShownText> shownTexts(QQuickItem *root)
{
    QList<ShownText> out;
    if (root)
        collectShownTexts(root, out);
    return out;
}

inline QStringList visibleTexts(QQuickItem *root)
{
    QStringList out;
    for (const ShownText &t : shownTexts(root))
        out << t.text;
    return out;
}

// Texts drawn smaller than minPixels, as "text (size)" for a failure message.
inline QStringList textsBelow(QQuickItem *root, int minPixels)
{
    QStringList out;
    for (const ShownText &t : shownTexts(root))
        if (t.pixelSize < minPixels)
            out << QStringLiteral("%1 (%2 px)").arg(t.text.left(20)).arg(t.pixelSize);
    return out;
}

// The smallest text the screens may draw in a window of this height:
// 14 pixels at 720 and in proportion.
inline int minimumTextPixels(qreal windowHeight)
{
    return qRound(14.0 * windowHeight / 720.0);
}

} // namespace orvanta::test
