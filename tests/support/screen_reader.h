#pragma once

// Reading a Qt Quick screen as a person would: items by name, whether they
// are shown, and the texts on screen with their sizes.

#include <QFont>
#include <QQuickItem>
#include <QStringList>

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
