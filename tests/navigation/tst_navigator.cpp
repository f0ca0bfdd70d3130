// The route stack on its own: no window, no catalogue; a stand-in for the
// screen stack answers the navigator's requests and says when a slide ends.

#include "app/startup.h"
#include "navigation/navigator.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace orvanta;

namespace {

// A screen, or a dialog, that notes what the navigator told it; Back is
// taken while takesBack holds, and F is its own key.
const char *kScreen = R"(
import QtQuick
import Orvanta
Item {
    property string heard: ""
    property bool takesBack: false
    ScreenEvents.onBackRequested: event => {
        heard += "back;"
        event.accepted = takesBack
    }
    ScreenEvents.onKeyPressed: event => {
        heard += "key;"
        event.accepted = event.key === Qt.Key_F
    }
    ScreenEvents.onReturnedTo: heard += "returned;"
    ScreenEvents.onLeaving: heard += "leaving;"
}
)";

} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickItem> m_base;
    std::unique_ptr<QQuickItem> m_overlay;
    std::unique_ptr<QQuickItem> m_keyRoot;
    // What the stand-in stack was asked, in order, and what it made.
    QStringList m_asked;
    QVariantMap m_lastProperties;
    QList<QPointer<QQuickItem>> m_made;
    bool m_refuse = false;

    static Navigator *nav() { return Navigator::instance(); }

    QQuickItem *make()
    {
        QQmlComponent component(&m_engine);
        component.setData(kScreen, QUrl(QStringLiteral("qrc:/test/Screen.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item)
            qWarning() << component.errorString();
        return item;
    }
    static QString heard(QQuickItem *item) { return item->property("heard").toString(); }
    static QString name(QQuickItem *item) { return item ? item->objectName() : QStringLiteral("none"); }

    bool openScreen(const QString &name)
    {
        return nav()->open(QUrl(QStringLiteral("qrc:/test/") + name), {{QStringLiteral("name"), name}});
    }

private slots:
    void initTestCase()
    {
        app::prepareEngine(m_engine);
        connect(nav(), &Navigator::pushRequested, this,
                [this](const QUrl &url, const QVariantMap &properties, QQuickItem *covered) {
                    m_asked << QStringLiteral("push %1 over %2").arg(url.fileName(), name(covered));
                    m_lastProperties = properties;
                    if (m_refuse)
                        return;
                    QQuickItem *screen = make();
                    screen->setObjectName(properties.value(QStringLiteral("name"), url.fileName()).toString());
                    m_made.append(screen);
                    nav()->screenMade(screen);
                });
        connect(nav(), &Navigator::popRequested, this, [this](QQuickItem *leaving, QQuickItem *uncovered) {
            m_asked << QStringLiteral("pop %1 to %2").arg(name(leaving), name(uncovered));
        });
    }

    void init()
    {
        m_base.reset(make());
        m_base->setObjectName(QStringLiteral("base"));
        m_overlay = std::make_unique<QQuickItem>();
        m_keyRoot = std::make_unique<QQuickItem>();
        nav()->attach(m_base.get(), m_overlay.get(), m_keyRoot.get());
        m_asked.clear();
        m_refuse = false;
    }

    void cleanup()
    {
        qDeleteAll(m_made);
        m_made.clear();
    }

    // Each open asks for one screen over the top one and is busy until the
    // stack says the slide is over; nothing else opens meanwhile.
    void opensOneScreenAtATime()
    {
        QCOMPARE(nav()->depth(), 1);
        QCOMPARE(nav()->topScreen(), m_base.get());
        QVERIFY(!nav()->busy());

        QVERIFY(openScreen(QStringLiteral("first")));
        QCOMPARE(nav()->depth(), 2);
        QCOMPARE(name(nav()->topScreen()), QStringLiteral("first"));
        QVERIFY(nav()->busy());
        QVERIFY(!openScreen(QStringLiteral("during")));
        QVERIFY(!nav()->openDetail(QStringLiteral("42")));
        QCOMPARE(nav()->depth(), 2);

        nav()->transitionFinished();
        QVERIFY(!nav()->busy());
        QVERIFY(openScreen(QStringLiteral("second")));
        nav()->transitionFinished();
        QCOMPARE(nav()->depth(), 3);
        QCOMPARE(m_asked, QStringList({QStringLiteral("push first over base"),
                                       QStringLiteral("push second over first")}));
    }

    // Back goes to the top screen first; unaccepted, the stack closes it:
    // it hears that it leaves, the one under it that it is on top again.
    // The screen at the bottom is never closed.
    void backClosesTheTopScreen()
    {
        QVERIFY(openScreen(QStringLiteral("first")));
        nav()->transitionFinished();
        QQuickItem *first = nav()->topScreen();

        first->setProperty("takesBack", true);
        QVERIFY(nav()->back());
        QCOMPARE(nav()->depth(), 2);
        QCOMPARE(heard(first), QStringLiteral("back;"));

        first->setProperty("takesBack", false);
        QVERIFY(nav()->back());
        QCOMPARE(nav()->depth(), 1);
        QCOMPARE(heard(first), QStringLiteral("back;back;leaving;"));
        QCOMPARE(heard(m_base.get()), QStringLiteral("returned;"));
        QCOMPARE(m_asked.last(), QStringLiteral("pop first to base"));
        QVERIFY(nav()->busy());
        nav()->transitionFinished();

        QVERIFY(!nav()->back());
        QCOMPARE(nav()->depth(), 1);
        QCOMPARE(heard(m_base.get()), QStringLiteral("returned;back;"));
    }

    // Back while a screen still slides in closes it all the same (the stack
    // ends the slide first), and the navigator stays busy for the slide out.
    void backWhileSlidingIn()
    {
        QVERIFY(openScreen(QStringLiteral("first")));
        QVERIFY(nav()->busy());
        QVERIFY(nav()->back());
        QCOMPARE(nav()->depth(), 1);
        QVERIFY(nav()->busy());
        nav()->transitionFinished();
        QVERIFY(!nav()->busy());
    }

    // A screen the stack could not make opens nothing; one destroyed under
    // the navigator is no longer a route.
    void screensThatAreNotThere()
    {
        m_refuse = true;
        QVERIFY(!openScreen(QStringLiteral("broken")));
        QCOMPARE(nav()->depth(), 1);
        QVERIFY(!nav()->busy());

        m_refuse = false;
        QVERIFY(openScreen(QStringLiteral("first")));
        nav()->transitionFinished();
        QVERIFY(openScreen(QStringLiteral("second")));
        nav()->transitionFinished();
        delete m_made.takeLast();
        QVERIFY(nav()->back());
        QCOMPARE(nav()->depth(), 1);
        QCOMPARE(m_asked.last(), QStringLiteral("pop first to base"));
    }

    // The routes: an id is needed, and reaches the screen as a property.
    void routes()
    {
        QVERIFY(!nav()->openDetail(QVariant()));
        QVERIFY(!nav()->openDetail(QString()));
        QVERIFY(!nav()->openPlayer(QString(), 0, 0));
        QVERIFY(m_asked.isEmpty());

        QVERIFY(nav()->openPlayer(QStringLiteral("7"), 1, 2));
        QCOMPARE(m_asked.last(), QStringLiteral("push VideoPage.qml over base"));
        QCOMPARE(m_lastProperties.value(QStringLiteral("videoId")).toString(), QStringLiteral("7"));
        QCOMPARE(m_lastProperties.value(QStringLiteral("sourceIndex")).toInt(), 1);
        QCOMPARE(m_lastProperties.value(QStringLiteral("episodeIndex")).toInt(), 2);
        nav()->transitionFinished();

        QVERIFY(nav()->openDetail(42));
        QCOMPARE(m_asked.last(), QStringLiteral("push DetailPage.qml over VideoPage.qml"));
        QCOMPARE(m_lastProperties.value(QStringLiteral("videoId")).toString(), QStringLiteral("42"));
    }

    // Keys no tile used reach the top screen before they move the focus;
    // while a dialog is up they reach the dialog alone, and Back closes it
    // unless it takes Back itself.
    void keysAndDialogs()
    {
        QVERIFY(openScreen(QStringLiteral("first")));
        nav()->transitionFinished();
        QQuickItem *first = nav()->topScreen();
        QVERIFY(nav()->handleKey(Qt::Key_F));
        QCOMPARE(heard(first), QStringLiteral("key;"));

        std::unique_ptr<QQuickItem> home(new QQuickItem);
        std::unique_ptr<QQuickItem> dialog(make());
        dialog->setParentItem(home.get());
        nav()->openModal(dialog.get());
        QVERIFY(nav()->modal());
        QCOMPARE(dialog->parentItem(), m_overlay.get());
        QVERIFY(dialog->isVisible());

        QVERIFY(!nav()->handleKey(Qt::Key_F));
        QCOMPARE(heard(first), QStringLiteral("key;"));
        dialog->setProperty("takesBack", true);
        QVERIFY(nav()->handleKey(Qt::Key_Escape));
        QVERIFY(nav()->modal());
        dialog->setProperty("takesBack", false);
        QVERIFY(nav()->back());
        QVERIFY(!nav()->modal());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->parentItem(), home.get());
        QCOMPARE(heard(dialog.get()), QStringLiteral("back;back;"));
        QCOMPARE(nav()->depth(), 2);
        QCOMPARE(heard(first), QStringLiteral("key;"));

        // A dialog destroyed while open is forgotten.
        nav()->openModal(dialog.get());
        dialog.reset();
        QVERIFY(!nav()->modal());
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
