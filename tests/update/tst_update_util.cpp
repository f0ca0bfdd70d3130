/*
 * Runs the update check end to end in the real program window, fed by a local fixture server. A
 * typical case sets the "config" reply, runs the check task, then reads the dialog through object
 * names, visible texts and focus, and presses keys on it. Fakes for the version reader and the
 * address opener are installed before the window opens, which fixes the running version and keeps
 * a browser from starting. The window, server and navigator are shared by the cases, so cleanup()
 * goes back to the first screen and clears what the opener recorded. The version comparison is
 * tested separately, by direct calls.
 */
#include "app/startup.h"
#include "catalogue/api.h"
#include "navigation/navigator.h"
#include "platform/platform.h"
#include "support/console_capture.h"
#include "support/fixture_server.h"
#include "support/program_window.h"
#include "support/run_task.h"
#include "support/screen_reader.h"
#include "update/update_util.h"
#include "widgets/focus_navigator.h"
#include "widgets/tv_focusable_state.h"

#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace orvanta;
using orvanta::test::ConsoleCapture;
using orvanta::test::FixtureServer;
using orvanta::test::findItem;
using orvanta::test::runTask;
using orvanta::test::settled;
using orvanta::test::shown;
using orvanta::test::top;
using orvanta::test::visibleTexts;

namespace {

// JSON written with single quotes, which keeps the tables readable.
std::string q(std::string text)
{
    // Replaces each single quote, so a text with an apostrophe of its own cannot go through here.
    // Double quotes and backslashes pass unescaped.
    std::replace(text.begin(), text.end(), '\'', '"');
    return text;
}

// The suffix after '+' must not count: "1.2.9" announced against this version is not newer, while
// "1.2.10" is.
class FakeVersionReader final : public platform::VersionReader
{
public:
    QString version() const override { return QStringLiteral("1.2.9+build.7"); }
};

// Stands in for the system's opener and records both steps, the question whether an address can be
// opened and the attempt itself. The tests can thus tell an address refused by the program from
// one refused by the opener.
class FakeUrlOpener final : public platform::UrlOpener
{
public:
    bool canOpen(const QUrl &url) const override
    {
        asked << url.toString();
        return answer;
    }
    bool open(const QUrl &url) override
    {
        // Recorded before the result is returned, so a failed attempt still shows up in the list.
        opened << url.toString();
        return opens;
    }
    // What canOpen() replies; "opens" below is the result of open(). Setting them apart lets a
    // case accept an address and then fail to open it.
    bool answer = true;
    bool opens = true;
    // Mutable because canOpen() is const and still has to note the question.
    mutable QStringList asked;
    QStringList opened;
};

// The reply for the detail screen, with the same id 42 that the browse list offers. One source
// with one episode gives that screen something to focus.
const std::string kTitle = q("{'code':1,'list':[{'vod_id':42,'vod_name':'测试影片','vod_pic':'',"
                             "'vod_play_from':'a','vod_play_url':'第1集$https://media.example/1.mp4'}]}");

// Takes the members of "data" without their braces: config(q("'a':1")) gives
// {"code":1,"data":{"a":1}}. The argument is not passed through q(), so it must already be valid
// JSON, and text escaped by a serializer arrives unchanged.
std::string config(const std::string &data)
{
    return q("{'code':1,'data':{") + data + "}}";
}

} // namespace

// The members live through the whole run, as Qt Test uses one object for all the slots. State that
// a case changes is therefore seen by the next unless it is put back.
class TestUpdateUtil : public QObject
{
    Q_OBJECT

    FixtureServer m_server;
    // Declared after the server, so it is destroyed first and the program does not outlive the
    // server it talks to.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_screens = nullptr;
    // Not owned: the platform services hold the opener, and this pointer only lets the cases set
    // and read it.
    FakeUrlOpener *m_opener = nullptr;

    QQuickItem *root() const { return m_window->contentItem(); }
    QQuickItem *homePage() const { return findItem(root(), QStringLiteral("homePage")); }
    // Gives null for a dialog that exists but is not shown, so "no dialog" means what the viewer
    // sees.
    QQuickItem *dialog() const
    {
        QQuickItem *d = findItem(root(), QStringLiteral("updateDialog"));
        return shown(d) ? d : nullptr;
    }
    QString focusedName() const { return test::focusedName(m_window); }
    QString transientMessage() const
    {
        QQuickItem *message = findItem(root(), QStringLiteral("transientMessage"));
        return shown(message) ? message->property("text").toString() : QString();
    }
    void press(int key) { QTest::keyClick(m_window, Qt::Key(key)); }

    // Runs one check against this configuration and returns the dialog it
    // opened, if any.
    QQuickItem *check(const std::string &reply)
    {
        // The dialog is looked up straight after the task, without waiting, so it must be up by
        // the time runTask() returns. The home page is passed even when another screen lies on
        // top.
        m_server.setReply("config", FixtureServer::json(reply));
        runTask(UpdateUtil::instance()->checkUpdateTask(homePage()));
        return dialog();
    }

private slots:
    // The order matters. The program asks for its configuration while starting, so the fakes, the
    // base address and the replies must be in place before the window opens.
    void initTestCase()
    {
        // The announced version is noted in this category.
        QLoggingCategory::setFilterRules(QStringLiteral("orvanta.update.info=true"));
        platform::services().versionReader = std::make_unique<FakeVersionReader>();
        auto opener = std::make_unique<FakeUrlOpener>();
        // Taken before the move below, after which the local pointer is empty.
        m_opener = opener.get();
        platform::services().urlOpener = std::move(opener);

        Api::setBaseAddress(m_server.baseAddress());
        // The start-up's own check finds nothing newer.
        m_server.setReply("config", FixtureServer::json(config(q("'app_name':'测试站'"))));
        m_server.setReply("list", FixtureServer::json(
            q("{'code':1,'class':[{'type_id':1,'type_name':'电影','type_pid':0}]}")));
        m_server.setReply("videolist", FixtureServer::json(
            q("{'code':1,'pagecount':1,'list':[{'vod_id':42,'vod_name':'测试影片','vod_pic':''}]}")));
        m_server.setReply("detail", FixtureServer::json(kTitle));

        QVERIFY(test::openProgramWindow(m_engine, m_window, m_screens));
        // The browse screen's load and then its own check.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests(QStringLiteral("config")).size() == 2, 10000);
    }

    void cleanup()
    {
        // Goes back until no modal is open and just the bottom screen is left. A case may stop
        // halfway on a failed check, with its dialog or the detail screen still open.
        while (Navigator::instance()->modal() || Navigator::instance()->depth() > 1)
            Navigator::instance()->back();
        // Closing may take time, so the next case starts only once the dialog is gone and the
        // screens have settled.
        QTRY_VERIFY(!dialog() && settled());
        // A message left from one case must not answer for the next.
        findItem(root(), QStringLiteral("transientMessage"))->setVisible(false);
        m_opener->answer = true;
        m_opener->asked.clear();
        m_opener->opened.clear();
    }

    // Components compare as numbers, without padding.
    void isNewer_data()
    {
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("newer");
        QTest::newRow("numbers, not text") << "1.2.10" << "1.2.9" << true;
        QTest::newRow("major wins") << "2.0" << "1.9.9" << true;
        QTest::newRow("major loses") << "1.9.9" << "2.0" << false;
        // When the shared components are equal, the longer version is the newer one, even if the
        // extra component is 0. The next row is the reverse.
        QTest::newRow("one more component") << "1.0.0.0" << "1.0.0" << true;
        QTest::newRow("one fewer component") << "1.0" << "1.0.0" << false;
        QTest::newRow("equal") << "1.2.9" << "1.2.9" << false;
        QTest::newRow("a word counts as 0") << "1.x" << "1.0" << false;
        // Read as 1.0, not 1.2, and so older than 1.1: a component that is not wholly a number
        // counts as 0.
        QTest::newRow("2a counts as 0") << "1.2a" << "1.1" << false;
        // Read as 1.0.1, which beats 1.0.0 in the last component.
        QTest::newRow("empty component counts as 0") << "1..1" << "1.0.0" << true;
        QTest::newRow("empty against 0") << "1." << "1.0" << false;
    }
    void isNewer()
    {
        QFETCH(QString, announced);
        QFETCH(QString, current);
        QFETCH(bool, newer);
        QCOMPARE(UpdateUtil::_isNewer(announced, current), newer);
    }

    // What the dialog shows for a configuration; the running version is
    // 1.2.9 with a build suffix.
    void dialogShows_data()
    {
        // An empty title means that no dialog may open; the other columns are then not looked at.
        QTest::addColumn<std::string>("data");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("address");
        // Shown when the description is missing or null. An empty string is a description in its
        // own right and stays empty, as a later row checks.
        const QString fallback = QStringLiteral("发现新版本，请更新体验更多功能。");
        QTest::newRow("desktop address preferred")
            << q("'app_version':'1.2.10','app_update_desc':'修复','app_download_pc':'https://d.example/pc','app_download_url':'https://d.example/any'")
            << "发现新版本 V1.2.10" << "修复" << "https://d.example/pc";
        QTest::newRow("empty desktop address")
            << q("'app_version':'2.0','app_download_pc':'','app_download_url':'https://d.example/any'")
            << "发现新版本 V2.0" << fallback << "https://d.example/any";
        QTest::newRow("null desktop address, null description")
            << q("'app_version':'2.0','app_update_desc':null,'app_download_pc':null,'app_download_url':'https://d.example/any'")
            << "发现新版本 V2.0" << fallback << "https://d.example/any";
        QTest::newRow("empty description stays empty")
            << q("'app_version':'2.0','app_update_desc':'','app_download_pc':'https://d.example/pc'")
            << "发现新版本 V2.0" << "" << "https://d.example/pc";
        // Version and description may arrive as JSON numbers and are shown as their text.
        QTest::newRow("numbers in text form")
            << q("'app_version':2,'app_update_desc':5,'app_download_pc':'https://d.example/pc'")
            << "发现新版本 V2" << "5" << "https://d.example/pc";
        QTest::newRow("not newer") << q("'app_version':'1.2.9','app_download_pc':'https://d.example/pc'")
                                   << "" << "" << "";
        // A newer version with nowhere to download it from opens no dialog.
        QTest::newRow("both addresses empty")
            << q("'app_version':'9.0','app_download_pc':'','app_download_url':''") << "" << "" << "";
        QTest::newRow("no version") << q("'app_download_pc':'https://d.example/pc'") << "" << "" << "";
    }
    void dialogShows()
    {
        QFETCH(std::string, data);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, address);
        // Must exist before the check runs, since the line it looks for is written during the
        // check.
        ConsoleCapture console;
        QQuickItem *shownDialog = check(config(data));
        if (title.isEmpty()) {
            QVERIFY(!shownDialog);
            QVERIFY(console.linesStartingWith(QStringLiteral("Update available: ")).isEmpty());
            return;
        }
        QVERIFY(shownDialog);
        const QStringList texts = visibleTexts(shownDialog);
        QCOMPARE(texts.value(0), title);
        QCOMPARE(findItem(shownDialog, QStringLiteral("updateDescription"))->property("text").toString(), description);
        QVERIFY(texts.contains(QStringLiteral("以后再说")) && texts.contains(QStringLiteral("立即更新")));
        QCOMPARE(findItem(shownDialog, QStringLiteral("dialogPanel"))->width(), 450.0);
        QCOMPARE(focusedName(), QStringLiteral("updateNow"));
        // Return acts on the focused button, which the line above has shown to be "updateNow".
        press(Qt::Key_Return);
        QCOMPARE(m_opener->opened, QStringList{address});
        // Opening the address does not close the dialog.
        QVERIFY(dialog());
        // The title begins with five Chinese characters, a space and "V", seven in all, so mid(7)
        // leaves the bare version: "1.2.10" from the first row.
        QCOMPARE(console.linesStartingWith(QStringLiteral("Update available: ")),
                 QStringList{"Update available: " + title.mid(7)});
    }

    // However long the description, the title and both buttons stay in
    // the window; the description scrolls by Down and Up.
    void longDescriptionScrolls()
    {
        m_window->resize(1280, 720);
        // A resize is only a request to the window system; measuring before the content has its
        // new height would give places from the old layout.
        QTRY_COMPARE(m_window->contentItem()->height(), 720.0);
        std::string chinese;
        for (int i = 0; i < 1500; ++i)
            chinese += "更";
        QQuickItem *shownDialog =
            check(config(q("'app_version':'9.7.5','app_download_pc':'https://d.example/pc','app_update_desc':'") + chinese + q("'")));
        QVERIFY(shownDialog);
        const QRectF window(0, 0, m_window->width(), m_window->height());
        for (const char *name : {"updateLater", "updateNow", "dialogPanel"}) {
            QQuickItem *item = findItem(shownDialog, QString::fromLatin1(name));
            QVERIFY2(item, name);
            // Brought into scene coordinates so it can be compared with the window's rectangle,
            // whatever the item's parents are.
            const QRectF place = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(window.contains(place), name);
        }
        QVERIFY(visibleTexts(shownDialog).contains(QStringLiteral("发现新版本 V9.7.5")));
        QQuickItem *view = findItem(shownDialog, QStringLiteral("updateDescriptionView"));
        // The text must be taller than its view, or Down would have nothing to scroll and the
        // checks below would prove nothing.
        QVERIFY(view && view->property("contentHeight").toReal() > view->height());
        QCOMPARE(focusedName(), QStringLiteral("updateNow"));
        press(Qt::Key_Down);
        QVERIFY(view->property("contentY").toReal() > 0);
        // Down scrolls and leaves the focus on the button, so Return still works while reading.
        // One Up undoes one Down exactly.
        QCOMPARE(focusedName(), QStringLiteral("updateNow"));
        press(Qt::Key_Up);
        QCOMPARE(view->property("contentY").toReal(), 0.0);
    }

    // A failed request or a reply without "data" shows nothing; a failure
    // inside the check is one console line.
    void failures_data()
    {
        QTest::addColumn<bool>("withReader");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("line");
        QTest::newRow("no data") << true << 200 << "";
        QTest::newRow("server error") << true << 500 << "";
        QTest::newRow("no version reader") << false << 200 << "Check update error: no application version reader";
    }
    void failures()
    {
        QFETCH(bool, withReader);
        QFETCH(int, status);
        QFETCH(QString, line);
        // Has to happen before the check, which then finds no reader.
        if (!withReader)
            platform::services().versionReader.reset();
        ConsoleCapture console;
        // Without a reader the reply does offer a newer version with an address, so the missing
        // reader is what stops the dialog. The other rows send a reply that has no "data".
        FixtureServer::Reply reply = FixtureServer::json(
            withReader ? q("{'code':1,'list':[]}") : config(q("'app_version':'9','app_download_pc':'https://d.example'")));
        reply.status = status;
        m_server.setReply("config", reply);
        runTask(UpdateUtil::instance()->checkUpdateTask(homePage()));
        // Put back before the checks below: a failed check returns at once, and the cases after it
        // would run without a version reader.
        platform::services().versionReader = std::make_unique<FakeVersionReader>();
        QVERIFY(!dialog());
        QCOMPARE(console.linesStartingWith(QStringLiteral("Check update error: ")),
                 line.isEmpty() ? QStringList() : QStringList{line});
    }

    // Opened over the detail screen: the keys stay in the dialog, and the
    // focus goes back to the detail screen's tile when it closes.
    void overDetailScreen_data()
    {
        // The Return row closes the dialog through its "later" button; the other two keys close it
        // directly.
        QTest::addColumn<int>("closeKey");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Back") << int(Qt::Key_Back);
        QTest::newRow("以后再说") << int(Qt::Key_Return);
    }
    void overDetailScreen()
    {
        QFETCH(int, closeKey);
        QVERIFY(Navigator::instance()->openDetail(QStringLiteral("42")));
        QTRY_VERIFY(top()->objectName() == QLatin1String("detailPage") && settled());
        // The tiles appear only once the detail reply has been loaded and shown, so their arrival
        // is awaited.
        QTRY_VERIFY(!FocusNavigator::tiles(top()).isEmpty());
        QQuickItem *tile = FocusNavigator::tiles(top()).first();
        // Remembered as the place the focus must return to when the dialog closes.
        FocusNavigator::instance()->focusTile(tile);
        QCOMPARE(m_window->activeFocusItem(), tile);

        const std::string reply = config(q("'app_version':'1.3','app_download_pc':'https://d.example/pc'"));
        QVERIFY(check(reply));
        QCOMPARE(top()->objectName(), QStringLiteral("detailPage"));
        QCOMPARE(focusedName(), QStringLiteral("updateNow"));
        // Tries the arrows and Tab in both directions, checking after each that the focus is still
        // in the dialog. The two Left presses at the end bring it to "updateLater", which the
        // Return row relies on.
        for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab,
                        Qt::Key_Left, Qt::Key_Left}) {
            press(key);
            QVERIFY2(test::isInside(m_window->activeFocusItem(), dialog()), qPrintable(focusedName()));
        }
        // A click outside the panel leaves it up.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(dialog());
        if (closeKey == Qt::Key_Return)
            QCOMPARE(focusedName(), QStringLiteral("updateLater"));
        press(closeKey);
        QTRY_VERIFY(!dialog());
        QCOMPARE(top()->objectName(), QStringLiteral("detailPage"));
        // The very same item, not just some tile of the detail screen.
        QCOMPARE(m_window->activeFocusItem(), tile);
        QVERIFY(m_opener->opened.isEmpty());
    }

    // Only a web address the opener accepts leaves the program; anything
    // else brings the transient message and leaves the dialog up.
    void cannotOpen_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("openerAccepts");
        // False means the address must be turned down before the opener is consulted. Those rows
        // let the opener accept, so the refusal can only come from the program's own check.
        QTest::addColumn<bool>("openerAsked");
        QTest::addColumn<bool>("openFails");
        QTest::newRow("opener refuses") << "https://d.example/pc" << false << true << false;
        QTest::newRow("opening fails") << "https://d.example/pc" << true << true << true;
        QTest::newRow("file address") << "file:///C:/Windows/System32/calc.exe" << true << false << false;
        QTest::newRow("script address") << "javascript:alert(1)" << true << false << false;
        QTest::newRow("bare path") << "C:\\setup.exe" << true << false << false;
        // An https scheme alone is not enough: spaces, quotes and angle brackets also lead to
        // refusal.
        QTest::newRow("spaces") << "https://d.example/a b c\"<>" << true << false << false;
    }
    void cannotOpen()
    {
        QFETCH(QString, address);
        QFETCH(bool, openerAccepts);
        QFETCH(bool, openerAsked);
        QFETCH(bool, openFails);
        m_opener->answer = openerAccepts;
        m_opener->opens = !openFails;
        // The serializer adds the quotes and escapes, turning the one backslash of the bare path
        // into two. The result is joined on outside q(), which does no escaping.
        const std::string escaped = json::serialize(json::value(json::string(toStd(address))));
        const std::string reply = config(q("'app_version':'2','app_download_pc':") + escaped);
        QVERIFY(check(reply));
        press(Qt::Key_Return);
        QCOMPARE(transientMessage(), QStringLiteral("无法打开下载链接"));
        // Only the row where opening fails gets as far as open(), and the fake notes the address
        // even then.
        QCOMPARE(m_opener->opened.isEmpty(), !openFails);
        QCOMPARE(!m_opener->asked.isEmpty(), openerAsked);
        QVERIFY(dialog());
        QCOMPARE(focusedName(), QStringLiteral("updateNow"));
        // It goes by itself.
        if (openerAsked)
            QTRY_VERIFY_WITH_TIMEOUT(transientMessage().isEmpty(), 8000);
    }
};

// Creates a full application with a window system connection, which the program window needs.
QTEST_MAIN(TestUpdateUtil)
#include "tst_update_util.moc"
