/*
 * Tests keyboard focus, activation and scrolling on a small scene in a real window: a row of three
 * tiles above a horizontal list of twenty. init() builds a new view and scene for each case and
 * cleanup() destroys them, so focus and counters do not carry over. Activation cases send key or
 * mouse events to the window and read the counters the scene keeps. Navigation cases call the
 * focus navigator directly with the scene's root, and its return value says whether the key was
 * used. The picture cropping cases are plain calculations.
 */
#include "app/startup.h"
#include "support/screen_reader.h"
#include "widgets/focus_navigator.h"
#include "widgets/rounded_texture.h"
#include "widgets/tv_focusable_state.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace orvanta;

namespace {

// Three tiles in a row, plus a horizontal list of twenty further down.
const char *kScene = R"(
import QtQuick
import Orvanta
Item {
    width: 800; height: 600
    property int activations: 0
    property string last: ""
    Row {
        y: 20; x: 20; spacing: 20
        Repeater {
            model: 3
            TVFocusable {
                required property int index
                objectName: "tile" + index
                width: 100; height: 60
                onActivate: { parent.parent.activations++; parent.parent.last = objectName }
                Rectangle { width: 100; height: 60; color: "grey" }
            }
        }
    }
    ListView {
        objectName: "list"
        y: 200; x: 0; width: 600; height: 120
        orientation: ListView.Horizontal
        keyNavigationEnabled: false
        cacheBuffer: 400
        model: 20
        delegate: TVFocusable {
            required property int index
            objectName: "item" + index
            width: 200; height: 100
            Rectangle { width: 200; height: 100; color: "grey" }
        }
    }
}
)";

} // namespace

class TestFocus : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickView> view;
    // Belongs to the current view and is set only between init() and cleanup(), so a case must not
    // keep items found through it.
    QQuickItem *root = nullptr;

    // Searches depth first through the visual children, where the row's repeated tiles and the
    // list's delegates are found. The first match wins. Null means no such item exists now, which
    // for a list delegate can just mean that it has not been built yet.
    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems())
            if (QQuickItem *found = find(child, name))
                return found;
        return nullptr;
    }
    QQuickItem *item(const QString &name) { return find(root, name); }

    // Builds the event by hand so that the auto-repeat flag can be set. sendEvent() delivers it
    // before returning, so its effect can be checked on the next line.
    void sendKey(int key, Qt::KeyboardModifiers modifiers, QEvent::Type type, bool autoRepeat)
    {
        QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
        QGuiApplication::sendEvent(view.get(), &event);
    }

private slots:
    void init()
    {
        view = std::make_unique<QQuickView>();
        // Must come before the component is created, because the scene imports the program's own
        // QML module.
        app::prepareEngine(*view->engine());
        view->setColor(Qt::black);
        QQmlComponent component(view->engine());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        QObject *created = component.create();
        QVERIFY2(created, qPrintable(component.errorString()));
        view->setContent(QUrl(), &component, created);
        root = qobject_cast<QQuickItem *>(created);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->requestActivate();
        // An item has active focus only while its window does, so without this wait the focus
        // checks would fail at random.
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
    }
    void cleanup()
    {
        view.reset();
        root = nullptr;
    }

    void activationKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << 1;
        // The numeric pad's key arrives with a modifier set, which must not stop it from
        // activating.
        QTest::newRow("Numpad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Select") << int(Qt::Key_Select) << 0 << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 0;
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << 0;
    }
    void activationKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        item("tile0")->forceActiveFocus();
        sendKey(key, Qt::KeyboardModifiers(modifiers), QEvent::KeyPress, false);
        sendKey(key, Qt::KeyboardModifiers(modifiers), QEvent::KeyRelease, false);
        QCOMPARE(root->property("activations").toInt(), expected);
    }

    void holdingEnterActivatesOnce()
    {
        item("tile0")->forceActiveFocus();
        sendKey(Qt::Key_Return, Qt::NoModifier, QEvent::KeyPress, false);
        // Five repeated presses, as a held key produces, between one real press and one release:
        // still a single activation.
        for (int i = 0; i < 5; ++i)
            sendKey(Qt::Key_Return, Qt::NoModifier, QEvent::KeyPress, true);
        sendKey(Qt::Key_Return, Qt::NoModifier, QEvent::KeyRelease, false);
        QCOMPARE(root->property("activations").toInt(), 1);
    }

    void clickActivatesWithoutTakingFocus()
    {
        QQuickItem *first = item("tile0");
        QQuickItem *second = item("tile1");
        first->forceActiveFocus();
        // The middle of a tile of 100 by 60, turned into window coordinates.
        const QPoint centre = second->mapToScene(QPointF(50, 30)).toPoint();
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centre);
        QCOMPARE(root->property("last").toString(), QStringLiteral("tile1"));
        QVERIFY(first->hasActiveFocus());
        QVERIFY(!second->hasActiveFocus());
    }

    void focusedTileGrowsAndIsFramed()
    {
        auto *tile = qobject_cast<TVFocusableState *>(item("tile1"));
        auto *frame = tile->findChild<QQuickItem *>("focusFrame");
        QVERIFY(frame);
        QCOMPARE(tile->scale(), 1.0);
        QCOMPARE(tile->isFocused(), false);
        tile->forceActiveFocus();
        // The focus state changes at once, while scale and frame colour are animated and have to
        // be awaited.
        QCOMPARE(tile->isFocused(), true);
        QTRY_COMPARE(tile->scale(), 1.1);
        QTRY_COMPARE(frame->property("border").value<QObject *>()->property("color").value<QColor>(),
                     QColor(Qt::white));
        // Its neighbours stay where they were.
        QCOMPARE(item("tile2")->x(), 240.0);
        item("tile0")->forceActiveFocus();
        QTRY_COMPARE(tile->scale(), 1.0);
    }

    void arrowsAndTabs()
    {
        auto *nav = FocusNavigator::instance();
        QVERIFY(nav->handleKey(root, Qt::Key_Down)); // nothing focused: the first tile
        QVERIFY(item("tile0")->hasActiveFocus());
        QVERIFY(nav->handleKey(root, Qt::Key_Right));
        QVERIFY(item("tile1")->hasActiveFocus());
        QVERIFY(nav->handleKey(root, Qt::Key_Down));
        // The focused tile lies over the first list item but close to the second, so either is
        // accepted. The way back up is equally open.
        QVERIFY(item("item0")->hasActiveFocus() || item("item1")->hasActiveFocus());
        QVERIFY(nav->handleKey(root, Qt::Key_Up));
        QVERIFY(item("tile0")->hasActiveFocus() || item("tile1")->hasActiveFocus());
        QVERIFY(!nav->handleKey(root, Qt::Key_Up)); // nothing above: the key is not used
        // Tab follows the order of the tiles and not their position: after the last of the row
        // comes the first of the list, and Backtab reverses it.
        item("tile2")->forceActiveFocus();
        QVERIFY(nav->handleKey(root, Qt::Key_Tab));
        QVERIFY(item("item0")->hasActiveFocus());
        QVERIFY(nav->handleKey(root, Qt::Key_Backtab));
        QVERIFY(item("tile2")->hasActiveFocus());
    }

    void nothingFocusedUpGoesToTheLast()
    {
        QVERIFY(FocusNavigator::instance()->handleKey(root, Qt::Key_Up));
        const QList<TVFocusableState *> all = FocusNavigator::tiles(root);
        QVERIFY(all.last()->hasActiveFocus());
    }

    void focusedTileScrollsIntoView()
    {
        auto *list = item("list");
        item("item0")->forceActiveFocus();
        for (int i = 0; i < 6; ++i) {
            QVERIFY(FocusNavigator::instance()->handleKey(root, Qt::Key_Right));
            // As a person presses: the list has scrolled and built what it shows.
            QVERIFY(test::waitUntilFocusStill(view.get()));
            QVERIFY(test::waitForFrame(view.get()));
        }
        QQuickItem *focused = item("item6");
        QVERIFY(focused && focused->hasActiveFocus());
        // The list shows three items of 200 in its width of 600, so reaching the seventh must have
        // scrolled it.
        QTRY_VERIFY(list->property("contentX").toReal() > 0);
        QTRY_VERIFY([&] {
            // The mapped rectangle includes the growth of the focused tile, so the enlarged edges
            // must fit in the list as well, not just the original 200.
            const QRectF r = focused->mapRectToItem(list, focused->boundingRect());
            return r.left() >= 0 && r.right() <= list->width();
        }());
    }

    // The expected rectangle is the visible part of the picture in fractions of its size. A 400 by
    // 200 picture filling a square is scaled to 200 by 100, so half its width shows, starting at
    // 0.25.
    void coverCrop_data()
    {
        QTest::addColumn<QSizeF>("texture");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("same shape") << QSizeF(200, 300) << QSizeF(100, 150) << QRectF(0, 0, 1, 1);
        QTest::newRow("wider picture: sides cut") << QSizeF(400, 200) << QSizeF(100, 100) << QRectF(0.25, 0, 0.5, 1);
        QTest::newRow("taller picture: top and bottom cut")
            << QSizeF(100, 400) << QSizeF(100, 200) << QRectF(0, 0.25, 1, 0.5);
        // A default QSizeF is invalid, with both sides at -1. The result must then be the whole
        // picture and not a value computed from those sides.
        QTest::newRow("not loaded") << QSizeF() << QSizeF(100, 100) << QRectF(0, 0, 1, 1);
    }
    void coverCrop()
    {
        QFETCH(QSizeF, texture);
        QFETCH(QSizeF, box);
        QFETCH(QRectF, expected);
        QCOMPARE(RoundedTexture::coverRect(texture, box), expected);
    }
};

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"
