#include "app/startup.h"
#include "platform/libmpv_loader.h"
#include "platform/platform.h"
#include "store/preferences_store.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace orvanta;
using namespace orvanta::platform;
using orvanta::test::ConsoleCapture;
using orvanta::test::runTask;

namespace {

class FolderPaths final : public PathProvider
{
public:
    explicit FolderPaths(QString dir) : m_dir(std::move(dir)) {}
    QString appDataDir() const override { return m_dir; }
    QString cacheDir() const override { return m_dir + QStringLiteral("/cache"); }

private:
    QString m_dir;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void defaultNamesInOrder()
    {
#ifdef Q_OS_WIN
        QCOMPARE(LibmpvLoader::defaultNames(), (QStringList{"libmpv-2.dll", "mpv-2.dll", "mpv-1.dll"}));
#elif defined(Q_OS_LINUX)
        QCOMPARE(LibmpvLoader::defaultNames(), (QStringList{"libmpv.so.2", "libmpv.so.1"}));
#endif
    }

    void environmentPathComesFirst()
    {
        qputenv("LIBMPV_LIBRARY_PATH", "/opt/mpv/custom.so");
        const QStringList names = LibmpvLoader::candidates();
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
        const QString body = report.mid(1, report.size() - 2).join('\n');
        QVERIFY(body.contains("libmpv-2.dll"));
        QVERIFY(body.contains("same folder as the Orvanta executable"));
    }

    void failingRegistrationIsReportedOnceAndOthersRun()
    {
        ConsoleCapture console;
        QStringList ran;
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
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        const QString folder = dir.filePath(appData);
        if (appData == QLatin1String("-"))
            services().pathProvider.reset();
        else
            services().pathProvider = std::make_unique<FolderPaths>(folder);
        store::PreferencesStore::setFolder({});
        ConsoleCapture console;

        QCOMPARE(registerAll({app::preferencesStoreRegistration()}), failure.isEmpty() ? 0 : 1);
        services().pathProvider.reset();
        if (!failure.isEmpty()) {
            QCOMPARE(console.lines().size(), 1);
            QVERIFY(console.lines().front().contains(failure));
            QVERIFY_THROWS_EXCEPTION(store::PreferencesOpenError, runTask(store::PreferencesStore::open()));
            return;
        }
        store::PreferencesStore *store = runTask(store::PreferencesStore::open());
        QVERIFY(runTask(store->writeInt(QStringLiteral("a"), 1)));
        store::PreferencesStore::closeShared();
        store::PreferencesStore::setFolder({});
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/preferences.json")));
    }

    void onlyWebAddressesOpen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://example.com/app.exe" << true;
        QTest::newRow("http") << "http://example.com" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("command scheme") << "ms-settings:display" << false;
        QTest::newRow("relative") << "download/app.exe" << false;
    }
    void onlyWebAddressesOpen()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(isWebAddress(QUrl(url)), allowed);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
