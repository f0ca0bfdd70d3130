// The navigator over the program's own window: the screens the sidebar
// opens, Back through every path a person takes, and dialogs over screens.

#include "app/startup.h"
#include "catalogue/api.h"
#include "navigation/navigator.h"
#include "pages/home_page/home_page_state.h"
#include "support/fixture_server.h"
#include "support/program_window.h"
#include "support/screen_reader.h"
#include "widgets/focus_navigator.h"
#include "widgets/tv_focusable_state.h"

#include <QQmlApplicationEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <memory>

using namespace orvanta;
using orvanta::test::FixtureServer;
using orvanta::test::findItem;
using orvanta::test::isInside;
using orvanta::test::settled;
using orvanta::test::top;

namespace {

std::string titles(int firstId, int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"vod_id":)" + std::to_string(firstId + i) + R"(,"vod_name":"片)" +
                std::to_string(firstId + i) + R"(","vod_pic":""})";
    return R"({"list":[)" + list + R"(],"pagecount":1})";
}

// A trivial dialog: three tiles in a row, counting what they were asked.
const char *kDialog = R"(
import QtQuick
import Orvanta
ModalDialog {
    id: dialog
    objectName: "testDialog"
    title: "测试对话框"
    property int later: 0
    property int now: 0
    Row {
        spacing: 20
        TVButton { objectName: "dialogLater"; text: "以后再说"; onActivate: dialog.later++ }
        TVButton { objectName: "dialogNow"; text: "立即更新"; onActivate: dialog.now++ }
        TVButton { objectName: "dialogClose"; text: "关闭"; onActivate: dialog.close() }
    }
}
)";

// A screen that takes Back first while "full screen", counts its returns,
// and holds a text field.
const char *kScreen = R"(
import QtQuick
import Orvanta
Rectangle {
    objectName: "backFirstScreen"
    color: "black"
    property bool fullScreen: true
    property int returns: 0
    ScreenEvents.onBackRequested: event => {
        if (fullScreen) {
            fullScreen = false
            event.accepted = true
        }
    }
    ScreenEvents.onReturnedTo: returns++
    Column {
        TVButton { objectName: "screenTile"; text: "一"; onActivate: Navigator.openDetail("42") }
        TextInput { objectName: "field"; width: 200; height: 40; text: "abc"; color: "white" }
    }
}
)";

} // namespace

class TestScreenStack : public QObject
{
    Q_OBJECT

    FixtureServer m_server;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_screens = nullptr;
    HomePageState *m_browse = nullptr;
    QTemporaryDir m_dir;
    QList<QPointer<QQuickItem>> m_dialogs;

    Navigator *nav() const { return Navigator::instance(); }
    QQuickItem *focused() const { return m_window->activeFocusItem(); }
    QString focusedName() const { return test::focusedName(m_window); }
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QVERIFY(test::pressAndWait(m_window, Qt::Key(key), modifiers));
    }
    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(m_window, button, Qt::NoModifier, centre);
    }
    // Closes the way a person would: a key, a tile, or the mouse's back button.
    void closeBy(const QString &how)
    {
        if (how == QLatin1String("Escape"))
            press(Qt::Key_Escape);
        else if (how == QLatin1String("Back key"))
            press(Qt::Key_Back);
        else if (how == QLatin1String("Backspace"))
            press(Qt::Key_Backspace);
        else if (how == QLatin1String("mouse back button"))
            click(m_window->contentItem(), Qt::BackButton);
        else
            click(item(how));
    }

    QQuickItem *makeDialog()
    {
        QQmlComponent component(m_engine.get());
        component.setData(kDialog, QUrl(QStringLiteral("qrc:/test/TestDialog.qml")));
        auto *dialog = qobject_cast<QQuickItem *>(component.create());
        if (!dialog) {
            qWarning() << component.errorString();
            return nullptr;
        }
        // Declared by the browse screen, as the update check's dialog will be.
        dialog->setParent(item(QStringLiteral("homePage")));
        dialog->setParentItem(item(QStringLiteral("homePage")));
        m_dialogs.append(dialog);
        return dialog;
    }

    QQuickItem *firstCard() const
    {
        return FocusNavigator::tiles(item(QStringLiteral("homeRow_正在热播"))).value(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        test::serveSite(m_server, test::Site::fromFixtures(titles(100, 8)));
        m_server.setReply("detail", FixtureServer::json(R"({"list":[{"vod_id":42,"vod_name":"详情"}]})"));
        QVERIFY(test::openProgramWindow(m_engine, m_window, m_screens));
        m_browse = m_window->findChild<HomePageState *>(QStringLiteral("homePageState"));
        QVERIFY(m_screens && m_browse);
        QTRY_VERIFY_WITH_TIMEOUT(firstCard(), 10000);
    }

    void cleanup()
    {
        while (nav()->modal() && nav()->back()) {
        }
        for (const QPointer<QQuickItem> &dialog : std::as_const(m_dialogs))
            if (dialog)
                dialog->deleteLater();
        QTRY_VERIFY(std::all_of(m_dialogs.cbegin(), m_dialogs.cend(), [](const auto &d) { return d.isNull(); }));
        m_dialogs.clear();
        while (nav()->depth() > 1) {
            QTRY_VERIFY(settled());
            if (QQuickItem *screen = top())
                screen->setProperty("fullScreen", false);
            nav()->back();
        }
        QTRY_VERIFY(settled());
    }

    // The sidebar's 搜索 and 历史 open their screens over the browse screen;
    // closing them lands on the entry again and reloads nothing.
    void sidebarOpensSearchAndHistory_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("closing");
        QTest::newRow("search, Escape") << 5 << "searchPage" << "搜索视频" << "Escape";
        QTest::newRow("search, its back tile") << 5 << "searchPage" << "搜索视频" << "backButton";
        QTest::newRow("history, Backspace") << 6 << "historyPage" << "观看历史" << "Backspace";
        QTest::newRow("history, mouse back button") << 6 << "historyPage" << "观看历史" << "mouse back button";
        QTest::newRow("history, Back key") << 6 << "historyPage" << "观看历史" << "Back key";
    }
    void sidebarOpensSearchAndHistory()
    {
        QFETCH(int, entry);
        QFETCH(QString, screen);
        QFETCH(QString, title);
        QFETCH(QString, closing);
        const QString entryName = QStringLiteral("sidebarEntry_%1").arg(entry);
        FocusNavigator::instance()->focusTile(item(QStringLiteral("sidebarEntry_0")));
        for (int i = 0; i < entry; ++i)
            press(Qt::Key_Down);
        QCOMPARE(focusedName(), entryName);
        const int selected = m_browse->selectedIndex();
        m_server.clearRequests();

        press(Qt::Key_Return);
        QTRY_VERIFY(top()->objectName() == screen && settled());
        QVERIFY(test::visibleTexts(top()).contains(title));
        QCOMPARE(m_browse->selectedIndex(), selected);
        // No tile is focused on arrival (the search screen gives its field
        // the keys once drawn); the arrows find the back tile: Up from the
        // field, Down on the history screen.
        QVERIFY(!qobject_cast<TVFocusableState *>(focused()));
        if (screen == QLatin1String("searchPage")) {
            QTRY_COMPARE(focusedName(), QStringLiteral("searchField"));
            press(Qt::Key_Up);
        } else {
            press(Qt::Key_Down);
        }
        QCOMPARE(focusedName(), QStringLiteral("backButton"));

        closeBy(closing);
        QTRY_VERIFY(nav()->depth() == 1 && settled());
        QCOMPARE(focusedName(), entryName);
        QCOMPARE(m_browse->selectedIndex(), selected);
        QCOMPARE(m_server.requestCount(), size_t(0));
    }

    // A screen takes Back before the stack does; a text field keeps its
    // Backspace; a screen made top again is told so.
    void screenHandlesBackFirst()
    {
        const QString path = m_dir.filePath(QStringLiteral("BackFirstScreen.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kScreen);
        file.close();
        QVERIFY(nav()->open(QUrl::fromLocalFile(path)));
        QTRY_VERIFY(settled());
        QQuickItem *screen = top();
        QCOMPARE(screen->objectName(), QStringLiteral("backFirstScreen"));

        item(QStringLiteral("field"))->forceActiveFocus();
        press(Qt::Key_Backspace);
        QCOMPARE(item(QStringLiteral("field"))->property("text").toString(), QStringLiteral("ab"));
        QCOMPARE(top(), screen);

        FocusNavigator::instance()->focusTile(item(QStringLiteral("screenTile")));
        press(Qt::Key_Return);
        QTRY_VERIFY(top()->objectName() == QLatin1String("detailPage") && settled());
        press(Qt::Key_Escape);
        QTRY_VERIFY(top() == screen && settled());
        QCOMPARE(screen->property("returns").toInt(), 1);
        QCOMPARE(focusedName(), QStringLiteral("screenTile"));

        press(Qt::Key_Escape); // leaves full screen only
        QCOMPARE(screen->property("fullScreen").toBool(), false);
        QCOMPARE(top(), screen);
        press(Qt::Key_Escape);
        QTRY_VERIFY(nav()->depth() == 1 && settled());
        // The browse screen is never closed.
        QVERIFY(!nav()->back());
        QCOMPARE(nav()->depth(), 1);
    }

    // While a dialog is up nothing under it can be reached: not by arrows,
    // Tab, the C++ navigator, nor clicks. Closing it, however it is closed,
    // gives the focus back to the card that had it.
    void modalDialogTrapsFocus_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Back key") << "Back key";
        QTest::newRow("Backspace") << "Backspace";
        QTest::newRow("mouse back button") << "mouse back button";
        QTest::newRow("its own tile") << "dialogClose";
    }
    void modalDialogTrapsFocus()
    {
        QFETCH(QString, closing);
        QQuickItem *card = firstCard();
        QVERIFY(FocusNavigator::instance()->focusTile(card));
        QQuickItem *dialog = makeDialog();
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "open");
        QVERIFY(nav()->modal());
        QVERIFY(dialog->isVisible());
        QVERIFY(!card->property("isFocused").toBool());
        QVERIFY(test::visibleTexts(m_window->contentItem()).contains(QStringLiteral("测试对话框")));

        for (int key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up,
                        Qt::Key_Down, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab}) {
            press(key);
            QVERIFY2(isInside(focused(), dialog), qPrintable(QStringLiteral("key %1 left the dialog").arg(key)));
        }
        // The C++ navigator, asked about the screen, still searches the dialog.
        QVERIFY(FocusNavigator::instance()->focusTile(item(QStringLiteral("dialogLater"))));
        QVERIFY(FocusNavigator::instance()->handleKey(item(QStringLiteral("homePage")), Qt::Key_Right));
        QCOMPARE(focusedName(), QStringLiteral("dialogNow"));
        QVERIFY(!FocusNavigator::instance()->handleKey(item(QStringLiteral("homePage")), Qt::Key_Down));
        QVERIFY(!FocusNavigator::instance()->focusTile(card));

        // A click on the screen under it does nothing.
        const int selected = m_browse->selectedIndex();
        m_server.clearRequests();
        QQuickItem *before = focused();
        click(item(QStringLiteral("sidebarEntry_1")));
        click(card);
        QCOMPARE(m_browse->selectedIndex(), selected);
        QCOMPARE(nav()->depth(), 1);
        QCOMPARE(m_server.requestCount(), size_t(0));
        QCOMPARE(focused(), before);

        // Its own tiles work by key and by click.
        FocusNavigator::instance()->focusTile(item(QStringLiteral("dialogNow")));
        press(Qt::Key_Return);
        QCOMPARE(dialog->property("now").toInt(), 1);
        click(item(QStringLiteral("dialogLater")));
        QCOMPARE(dialog->property("later").toInt(), 1);
        QCOMPARE(focusedName(), QStringLiteral("dialogNow"));

        closeBy(closing);
        QVERIFY(!nav()->modal());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(nav()->depth(), 1);
        QCOMPARE(focused(), card);
        QVERIFY(card->property("isFocused").toBool());
        // The screen's keys work again.
        press(Qt::Key_Right);
        QVERIFY(focused() != card);
        QVERIFY(isInside(focused(), item(QStringLiteral("homeRow_正在热播"))));
    }

    // A dialog declared by the browse screen opens over whatever screen is
    // on top, and Back then closes the dialog alone.
    void dialogOpensOverTheTopScreen()
    {
        QVERIFY(nav()->openDetail(QStringLiteral("42")));
        QTRY_VERIFY(settled() && !top()->property("detail").value<QObject *>()->property("isLoading").toBool());
        QQuickItem *detail = top();
        FocusNavigator::instance()->focusTile(findItem(detail, QStringLiteral("playButton")));
        QQuickItem *dialog = makeDialog();
        QMetaObject::invokeMethod(dialog, "open");
        QCOMPARE(dialog->parentItem(), item(QStringLiteral("overlays")));
        // What lies under the dialog's tile is the tile, not the screen.
        QQuickItem *now = item(QStringLiteral("dialogNow"));
        click(now);
        QCOMPARE(dialog->property("now").toInt(), 1);
        QCOMPARE(top(), detail);

        press(Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(top(), detail);
        QCOMPARE(focusedName(), QStringLiteral("playButton"));
        // Back in its declaring screen, out of the way.
        QCOMPARE(dialog->parentItem(), item(QStringLiteral("homePage")));

        // Closed by its screen going away, it hands the focus back too.
        QMetaObject::invokeMethod(dialog, "open");
        QPointer<QQuickItem> gone = dialog;
        dialog->deleteLater();
        QTRY_VERIFY(gone.isNull());
        QVERIFY(!nav()->modal());
        QCOMPARE(focusedName(), QStringLiteral("playButton"));
    }
};

QTEST_MAIN(TestScreenStack)
#include "tst_screen_stack.moc"
