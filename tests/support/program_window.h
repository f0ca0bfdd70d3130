#pragma once

// The program's main window for tests of its screens: loaded as start-up
// loads it, shown, active, with its stack of screens found; and what the
// navigator says of the screens.

#include "app/startup.h"
#include "navigation/navigator.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace orvanta::test {

// False when the window did not load or never became active.
inline bool openProgramWindow(std::unique_ptr<QQmlApplicationEngine> &engine, QQuickWindow *&window,
                              QQuickItem *&screens)
{
    engine = std::make_unique<QQmlApplicationEngine>();
    app::prepareEngine(*engine);
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/app/MyApp.qml")));
    if (engine->rootObjects().isEmpty())
        return false;
    window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    if (!window)
        return false;
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    screens = window->findChild<QQuickItem *>(QStringLiteral("screens"));
    return screens != nullptr;
}

// The objectName of the item with the keyboard focus; empty when none.
inline QString focusedName(const QQuickWindow *window)
{
    const QQuickItem *item = window->activeFocusItem();
    return item ? item->objectName() : QString();
}

// The screen on top, how many are open, and whether none is sliding.
inline QQuickItem *top()
{
    return Navigator::instance()->topScreen();
}
inline int depth()
{
    return Navigator::instance()->depth();
}
inline bool settled()
{
    return !Navigator::instance()->busy();
}

} // namespace orvanta::test
