/*
 * Checks start-up pieces one at a time: the order in which libmpv files are tried, registrations
 * that carry on past a failing one, the folder of the preferences store, the keep-awake request
 * over D-Bus, and which addresses count as web addresses. Real collaborators are swapped for a
 * loader callback, a path provider with a fixed folder, and a screen-saver object on a private
 * bus. Environment variables, the service table and the store's folder belong to the whole
 * process, so the tests that change them also set or clear them around their checks.
 */
#include "app/startup.h"
#include "platform/libmpv_loader.h"
#include "platform/platform.h"
#include "store/preferences_store.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orvanta;
using namespace orvanta::platform;
using orvanta::test::ConsoleCapture;
using orvanta::test::runTask;

namespace {

// Hands back whatever folder it was given without creating or checking it, so a test can name a
// folder that is missing or cannot be made.
class FolderPaths final : public PathProvider
{
public:
    explicit FolderPaths(QString dir) : m_dir(std::move(dir)) {}
    QString appDataDir() const override { return m_dir; }
    QString cacheDir() const override { return m_dir + QStringLiteral("/cache"); }

private:
    QString m_dir;
};

// The desktop's screen-saver service as the keep-awake request sees it.
// Its replies can be held back to play a slow desktop.
class FakeScreenSaver : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList calls;
    bool holdReplies = false;
    QList<QDBusMessage> held;
    uint nextCookie = 7;

    void replyHeld(QDBusConnection connection)
    {
        // The list is emptied before sending, so a second "reply" step cannot answer the same call
        // twice. Cookies are drawn here and not when the call arrived, so a held first request
        // still gets 7.
        for (const QDBusMessage &call : std::exchange(held, {}))
            connection.send(call.createReply(nextCookie++));
    }

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit %1: %2").arg(application, reason);
        if (!holdReplies)
            return nextCookie++;
        // Once the reply is marked as delayed, Qt sends nothing for this call and the 0 returned
        // below never reaches the caller. The message has to be kept now, because message() is
        // only valid while the slot is running.
        setDelayedReply(true);
        held << message();
        return 0;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
    // Calls from one connection arrive in order: once this one is in,
    // everything sent before it is too.
    void Ping() { calls << QStringLiteral("Ping"); }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    // Stays empty when no private bus could be started; keepAwakeRequests reads that as the signal
    // to skip.
    QString m_busAddress;

private slots:
    void environmentPathComesFirst()
    {
        qputenv("LIBMPV_LIBRARY_PATH", "/opt/mpv/custom.so");
        const QStringList names = LibmpvLoader::candidates();
        // Unset before the first comparison: a failing QCOMPARE leaves the function at once, and
        // the variable would then leak into later tests. The last comparison also relies on it
        // being gone.
        qunsetenv("LIBMPV_LIBRARY_PATH");
        QCOMPARE(names.first(), QStringLiteral("/opt/mpv/custom.so"));
        QCOMPARE(names.mid(1), LibmpvLoader::defaultNames());
        QCOMPARE(LibmpvLoader::candidates(), LibmpvLoader::defaultNames());
    }

    void loaderTriesInOrderAndStopsAtFirstSuccess_data()
    {
        QTest::addColumn<QStringList>("loadable");
        QTest::addColumn<QStringList>("expectedTried");
        QTest::addColumn<QString>("expectedFile");
        const QStringList all{"/bad/env.so", "libmpv-2.dll", "mpv-2.dll", "mpv-1.dll"};
        QTest::newRow("environment file loads") << QStringList{"/bad/env.so"} << QStringList{"/bad/env.so"} << "/bad/env.so";
        // The two names expected here are the broken environment file and the first default; the
        // remaining two must not be tried after a success.
        QTest::newRow("broken environment file, first default")
            << QStringList{"libmpv-2.dll"} << all.mid(0, 2) << "libmpv-2.dll";
        QTest::newRow("only the last") << QStringList{"mpv-1.dll"} << all << "mpv-1.dll";
        QTest::newRow("none") << QStringList{} << all << "";
    }
    void loaderTriesInOrderAndStopsAtFirstSuccess()
    {
        QFETCH(QStringList, loadable);
        QFETCH(QStringList, expectedTried);
        QFETCH(QString, expectedFile);
        const QStringList all{"/bad/env.so", "libmpv-2.dll", "mpv-2.dll", "mpv-1.dll"};
        // The callback stands in for opening a library: an empty string means it loaded, any other
        // text is the error. No real libmpv is needed.
        const auto result = LibmpvLoader::load(all, [&](const QString &name) {
            return loadable.contains(name) ? QString() : QStringLiteral("cannot open ") + name;
        });
        QCOMPARE(result.tried, expectedTried);
        QCOMPARE(result.file, expectedFile);
        QCOMPARE(result.loaded, !expectedFile.isEmpty());
    }

    void failureReportIsFramed()
    {
        LibmpvLoader::Result failed;
        failed.tried = {"libmpv-2.dll"};
        failed.errors = {"not found"};
        const QStringList report = LibmpvLoader::failureReport(failed);
        QCOMPARE(report.first(), QString(80, '-'));
        QCOMPARE(report.last(), QString(80, '-'));
        // Drops the two 80-dash frame lines, so the texts are looked for in the body alone.
        const QString body = report.mid(1, report.size() - 2).join('\n');
        QVERIFY(body.contains("libmpv-2.dll"));
        QVERIFY(body.contains("same folder as the Orvanta executable"));
    }

    void failingRegistrationIsReportedOnceAndOthersRun()
    {
        ConsoleCapture console;
        QStringList ran;
        // The middle entry throws, and the third must still run. The return value counts failures,
        // here 1 of 3.
        const int failures = registerAll({
            {"first", [&] { ran << "first"; }},
            {"broken", [&] { throw std::runtime_error("disk on fire"); }},
            {"third", [&] { ran << "third"; }},
        });
        QCOMPARE(failures, 1);
        QCOMPARE(ran, (QStringList{"first", "third"}));
        QCOMPARE(console.lines().size(), 1);
        QVERIFY(console.lines().front().contains("broken"));
        QVERIFY(console.lines().front().contains("disk on fire"));
        QVERIFY(console.lines().front().contains("may not work as expected"));
    }

    void defaultRegistrationsInOrder()
    {
        QStringList names;
        // The preferences registration is passed in by the caller yet is expected third, straight
        // after the path provider whose folder it needs.
        for (const auto &r : defaultRegistrations({app::preferencesStoreRegistration()}))
            names << r.name;
        QCOMPARE(names, (QStringList{"application version reader", "path provider", "preferences store",
                                     "URL opener", "wake lock"}));
    }

    // The store keeps its file where the path provider says, and nowhere else.
    void preferencesStoreTakesTheAppDataFolder_data()
    {
        QTest::addColumn<QString>("appData"); // "-": no path provider; relative to a fresh folder
        QTest::addColumn<QString>("failure"); // in the console line, empty when it registers
        QTest::newRow("folder made when missing") << "Orvanta/Orvanta" << "";
        QTest::newRow("no path provider") << "-" << "no path provider";
        QTest::newRow("a file where the folder should be") << "blocker/Orvanta" << "cannot create the folder";
    }
    void preferencesStoreTakesTheAppDataFolder()
    {
        QFETCH(QString, appData);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        // An ordinary file, present in each row. Only the row whose folder is "blocker/Orvanta"
        // runs into it, since no folder can be made beneath a file.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        const QString folder = dir.filePath(appData);
        if (appData == QLatin1String("-"))
            services().pathProvider.reset();
        else
            services().pathProvider = std::make_unique<FolderPaths>(folder);
        // Clears a folder left by an earlier row or test. Without this the "no path provider" row
        // could open the store in an old place and hide the failure.
        store::PreferencesStore::setFolder({});
        ConsoleCapture console;

        QCOMPARE(registerAll({app::preferencesStoreRegistration()}), failure.isEmpty() ? 0 : 1);
        // The provider is dropped before the store is opened, so opening has to work from the
        // folder taken at registration.
        services().pathProvider.reset();
        if (!failure.isEmpty()) {
            QCOMPARE(console.lines().size(), 1);
            QVERIFY(console.lines().front().contains(failure));
            // A failed registration leaves the store without a folder, and opening it must then
            // throw instead of falling back to some other place.
            QVERIFY_THROWS_EXCEPTION(store::PreferencesOpenError, runTask(store::PreferencesStore::open()));
            return;
        }
        store::PreferencesStore *store = runTask(store::PreferencesStore::open());
        QVERIFY(runTask(store->writeInt(QStringLiteral("a"), 1)));
        // The shared store is closed and its folder cleared before the file is looked for, so
        // later tests start without a store on this temporary folder, which is deleted on return.
        store::PreferencesStore::closeShared();
        store::PreferencesStore::setFolder({});
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/preferences.json")));
    }

    // A private session bus for the keep-awake request; set before anything
    // in this process touches the session bus.
    void initTestCase()
    {
        // Qt Test runs this before the other tests wherever it is declared. Each early return
        // leaves the address empty, so a machine without the daemon skips the D-Bus rows and still
        // runs the rest.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // The daemon prints its address on standard output, which is why the first readable line
        // is taken as the address below. With --nofork it stays our child and can be killed at the
        // end.
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(10000))
            return;
        m_busAddress = QString::fromUtf8(m_bus.readLine().trimmed());
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toUtf8());
    }

    void cleanupTestCase()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            m_bus.waitForFinished();
        }
    }

    // Steps: "on"/"off" ask the lock, "hold" makes the desktop slow to answer,
    // "reply" answers the held Inhibit, "seen N" waits for the desktop's Nth
    // call, "close" destroys the lock.
    void keepAwakeRequests_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        const QString inhibit = QStringLiteral("Inhibit Orvanta: Playing video");
        QTest::newRow("on, then off releases the cookie") << QStringList{"on", "off"}
                                                          << QStringList{inhibit, "UnInhibit 7"};
        QTest::newRow("asked twice, inhibited once") << QStringList{"on", "on", "off", "off"}
                                                     << QStringList{inhibit, "UnInhibit 7"};
        // The lock has no cookie when "off" comes, so it cannot release yet. The held Inhibit is
        // then answered with 7, and UnInhibit 7 must follow by itself.
        QTest::newRow("off before the reply releases the cookie when it comes")
            << QStringList{"hold", "on", "off", "reply"} << QStringList{inhibit, "UnInhibit 7"};
        // The second "on" arrives while the first request is still unanswered and must cancel the
        // pending release, not send another Inhibit.
        QTest::newRow("on again before the reply keeps the first request")
            << QStringList{"hold", "on", "off", "on", "reply", "off"} << QStringList{inhibit, "UnInhibit 7"};
        QTest::newRow("closing releases") << QStringList{"on", "close"} << QStringList{inhibit, "UnInhibit 7"};
        QTest::newRow("closing before the reply releases when it comes")
            << QStringList{"hold", "on", "close", "reply"} << QStringList{inhibit, "UnInhibit 7"};
        // "seen 2" waits until both Inhibit and UnInhibit have arrived, so the second round starts
        // from a finished first one and draws the next cookie, 8.
        QTest::newRow("asked again after a release") << QStringList{"on", "off", "seen 2", "on", "off"}
                                                     << QStringList{inhibit, "UnInhibit 7", inhibit, "UnInhibit 8"};
    }
    void keepAwakeRequests()
    {
#ifdef Q_OS_WIN
        QSKIP("the Windows request is a thread execution state, not a D-Bus call");
#endif
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        if (m_busAddress.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // Qt hands back an existing connection when a name is reused, so each row gets its own.
        const QString name = QStringLiteral("screensaver-%1").arg(QTest::currentDataTag());
        QDBusConnection desktop = QDBusConnection::connectToBus(m_busAddress, name);
        FakeScreenSaver screenSaver;
        std::unique_ptr<WakeLock> lock;
        // Runs on every way out, including a failed check. The lock goes first, while the service
        // is still registered, and the connection last, after everything that uses it.
        const auto leave = qScopeGuard([&] {
            lock.reset();
            desktop.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
            desktop.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
            QDBusConnection::disconnectFromBus(name);
        });
        QVERIFY(desktop.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        lock = makeWakeLock();
        for (const QString &step : steps) {
            if (step == QLatin1String("on") || step == QLatin1String("off")) {
                lock->setKeepAwake(step == QLatin1String("on")); // returns at once, answer or not
            } else if (step == QLatin1String("hold")) {
                screenSaver.holdReplies = true;
            } else if (step == QLatin1String("reply")) {
                // setKeepAwake does not wait for the desktop, so the Inhibit may still be on its
                // way; answering earlier would find nothing held.
                QTRY_COMPARE(screenSaver.held.size(), 1);
                screenSaver.replyHeld(desktop);
            } else if (step.startsWith(QLatin1String("seen "))) {
                QTRY_COMPARE(screenSaver.calls.size(), step.mid(5).toInt());
            } else if (step == QLatin1String("close")) {
                lock.reset();
            }
        }
        QTRY_COMPARE(screenSaver.calls, expected);
        // The expected calls having arrived does not show that no more follow. Ping is sent last,
        // so a surplus call sent earlier on the same connection would be listed before it and
        // break the final comparison.
        QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Ping")));
        QTRY_COMPARE(screenSaver.calls.size(), expected.size() + 1);
        QCOMPARE(screenSaver.calls, expected + QStringList{"Ping"});
    }

    void onlyWebAddressesOpen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://example.com/app.exe" << true;
        QTest::newRow("http") << "http://example.com" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("command scheme") << "ms-settings:display" << false;
        // A relative address has no scheme at all, so it must be refused just like a wrong one.
        QTest::newRow("relative") << "download/app.exe" << false;
    }
    void onlyWebAddressesOpen()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(isWebAddress(QUrl(url)), allowed);
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
