#include "catalogue/api.h"
#include "pages/home_page/home_page_state.h"
#include "pages/settings_page/settings_page_state.h"
#include "store/persisted_keys.h"
#include "store/preferences_file.h"
#include "support/console_capture.h"
#include "support/file_bytes.h"
#include "support/fixture_server.h"
#include "support/run_task.h"
#include "support/scratch_preferences.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace orvanta;
using orvanta::test::FixtureServer;
using orvanta::test::readFile;
using orvanta::test::writeFile;
using orvanta::test::runTask;
using orvanta::test::ScratchPreferences;

namespace {


int configRequests(const FixtureServer &server)
{
    int count = 0;
    for (const auto &request : server.requests())
        count += request.value(QStringLiteral("ac")) == QLatin1String("config");
    return count;
}

} // namespace

// The settings page: what it accepts as a catalogue address, the connection
// test, keeping the address (and the browse screen starting again against
// it), and 自动连播.
class TestSettingsPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScratchPreferences> prefs;

    std::unique_ptr<SettingsPageState> makeSettings()
    {
        auto settings = std::make_unique<SettingsPageState>();
        settings->componentComplete();
        return settings;
    }

private slots:
    void init()
    {
        prefs = std::make_unique<ScratchPreferences>();
        QVERIFY(prefs->isValid());
        // Open before anything asks, so that no test's store is still
        // opening in the next test's folder.
        runTask(store::PreferencesStore::open());
        // The address as a user has it: no test's, no environment's.
        Api::setBaseAddress({});
        Api::setStoredBaseAddress({});
        qunsetenv("ORVANTA_API_BASE");
        Api::setConnectTimeoutMs(2000);
    }
    void cleanup()
    {
        prefs.reset();
        Api::setStoredBaseAddress({});
        qunsetenv("ORVANTA_API_BASE");
    }

    void addressesAreNormalised_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept"); // empty: refused
        QTest::newRow("plain") << "http://127.0.0.1:8700" << "http://127.0.0.1:8700";
        QTest::newRow("blanks and slashes") << "  https://vod.example.com//  " << "https://vod.example.com";
        QTest::newRow("a folder") << "https://example.com/cms/" << "https://example.com/cms";
        QTest::newRow("the endpoint typed too") << "http://example.com/api.php/provide/vod/" << "http://example.com";
        QTest::newRow("upper-case scheme") << "HTTPS://example.com" << "HTTPS://example.com";
        QTest::newRow("no scheme") << "example.com" << "";
        QTest::newRow("ftp") << "ftp://example.com" << "";
        QTest::newRow("a file") << "file:///etc/passwd" << "";
        QTest::newRow("script") << "javascript:alert(1)" << "";
        QTest::newRow("no host") << "http://" << "";
        QTest::newRow("a password in it") << "http://user:secret@example.com" << "";
        QTest::newRow("a query") << "http://example.com/?ac=list" << "";
        QTest::newRow("blank") << "   " << "";
    }
    void addressesAreNormalised()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        const std::optional<QString> base = Api::normaliseBaseAddress(typed);
        QCOMPARE(base.value_or(QString()), kept);
    }

    // Which address is used, strongest first.
    void addressOrigins()
    {
        QCOMPARE(Api::baseOrigin(), Api::BaseOrigin::BuiltIn);
        const QString builtIn = Api::baseAddress();
        Api::setStoredBaseAddress(QStringLiteral("http://stored.example"));
        QCOMPARE(Api::baseOrigin(), Api::BaseOrigin::Stored);
        QCOMPARE(Api::endpoint().toString(), QStringLiteral("http://stored.example/api.php/provide/vod"));
        qputenv("ORVANTA_API_BASE", "http://env.example");
        QCOMPARE(Api::baseAddress(), QStringLiteral("http://env.example"));
        QVERIFY(makeSettings()->addressFixed());
        qunsetenv("ORVANTA_API_BASE");
        Api::setStoredBaseAddress({});
        QCOMPARE(Api::baseAddress(), builtIn);
        QVERIFY(!makeSettings()->addressFixed());
    }

    // Start-up reads the stored address from the file before the store is
    // open; only a text counts, and nothing about the file changes.
    void storedAddressIsPeeked_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("found");
        // Split where "//" would be: moc reads it as a comment, even in a string.
        QTest::newRow("stored") << QByteArray("{\"orvanta.api_base\":\"http:/" "/a.example\"}") << "http://a.example";
        QTest::newRow("with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF{\"orvanta.volume\":3,\"orvanta.api_base\":\"http:/" "/b.example\"}") << "http://b.example";
        QTest::newRow("none stored") << QByteArray(R"({"orvanta.volume":3})") << "";
        QTest::newRow("a number") << QByteArray(R"({"orvanta.api_base":7})") << "";
        QTest::newRow("not an object") << QByteArray("[1,2]") << "";
        QTest::newRow("damaged") << QByteArray("{\"orvanta.api_base\":\"http:/" "/a") << "";
    }
    void storedAddressIsPeeked()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, found);
        writeFile(prefs->filePath(), file);
        const auto text = store::PreferencesFile::peekText(prefs->path(), store::apiBaseKey());
        QCOMPARE(text.value_or(QString()), found);
        QCOMPARE(readFile(prefs->filePath()), file);
    }

    void connectionTest_data()
    {
        QTest::addColumn<QString>("config"); // the typed catalogue's reply; empty: nothing listens
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("ok");
        QTest::newRow("its name") << R"({"code":1,"data":{"app_name":"测试站"}})" << "连接成功：测试站" << true;
        QTest::newRow("a catalogue without a configuration")
            << R"({"code":1,"class":[],"list":[]})" << "连接成功：Orvanta" << true;
        QTest::newRow("JSON, but no catalogue") << R"({"hello":1})" << "连接失败：该地址没有返回片库数据" << false;
        QTest::newRow("not JSON") << "<html>" << "连接失败：JSON Decode Error:" << false;
        QTest::newRow("nobody there") << "" << "连接失败：" << false;
    }
    void connectionTest()
    {
        QFETCH(QString, config);
        QFETCH(QString, result);
        QFETCH(bool, ok);
        std::unique_ptr<FixtureServer> typed = std::make_unique<FixtureServer>();
        typed->setReply("config", FixtureServer::json(config.toStdString()));
        const QString address = typed->baseAddress();
        if (config.isEmpty())
            typed.reset();
        auto settings = makeSettings();
        const QString inUse = settings->address();
        settings->testConnection(address + QStringLiteral("/"));
        QVERIFY(settings->testing());
        QCOMPARE(settings->result(), QStringLiteral("正在测试连接..."));
        QTRY_VERIFY(!settings->testing());
        QVERIFY2(settings->result().startsWith(result), qPrintable(settings->result()));
        QCOMPARE(settings->resultOk(), ok);
        // A test changes nothing.
        QCOMPARE(settings->address(), inUse);
        QVERIFY(!QFile::exists(prefs->filePath()));
        if (typed)
            QCOMPARE(configRequests(*typed), 1);
    }

    void refusedAddressesAskNothing()
    {
        test::ConsoleCapture console;
        auto settings = makeSettings();
        QSignalSpy saved(settings.get(), &SettingsPageState::saved);
        settings->testConnection(QStringLiteral("file:///etc/passwd"));
        QVERIFY(!settings->testing());
        QVERIFY(settings->result().startsWith(QStringLiteral("地址无效")));
        settings->save(QStringLiteral("ftp://example.com"));
        QVERIFY(settings->result().startsWith(QStringLiteral("地址无效")));
        QVERIFY(console.linesStartingWith(QStringLiteral("Requesting API")).isEmpty());
        QCOMPARE(saved.count(), 0);
        QVERIFY(!QFile::exists(prefs->filePath()));
    }

    // Saving keeps the address in its kept form and the browse screen runs
    // its start-up against it; the same address again changes nothing, and
    // an empty field goes back to the built-in one.
    void savingRestartsTheBrowseScreen()
    {
        FixtureServer first, second;
        test::Site one;
        one.config = R"({"code":1,"data":{"app_name":"一号站"}})";
        one.titles = R"({"code":1,"pagecount":1,"list":[{"vod_id":1,"vod_name":"甲"}]})";
        test::serveSite(first, one);
        test::Site two;
        two.config = R"({"code":1,"data":{"app_name":"二号站"}})";
        two.titles = R"({"code":1,"pagecount":1,"list":[{"vod_id":2,"vod_name":"乙"}]})";
        test::serveSite(second, two);
        Api::setBaseAddress({});
        Api::setStoredBaseAddress(first.baseAddress());
        HomePageState::setStartupTimeoutMs(20000);

        HomePageState browse;
        runTask(browse.initDataTask());
        QCOMPARE(browse.siteInfo().value("name").toString(), QStringLiteral("一号站"));
        auto settings = makeSettings();
        connect(settings.get(), &SettingsPageState::saved, &browse, &HomePageState::restartForNewAddress);
        QSignalSpy saved(settings.get(), &SettingsPageState::saved);
        browse.activateMenuEntry(browse.menu()->rowCount() - 2); // 设置
        QCOMPARE(browse.view(), HomePageState::SettingsView);
        const int requestsBefore = int(first.requests().size());

        settings->save(second.baseAddress() + QStringLiteral("/api.php/provide/vod"));
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(settings->address(), second.baseAddress());
        QCOMPARE(settings->result(), QStringLiteral("已保存"));
        QTRY_COMPARE(browse.siteInfo().value("name").toString(), QStringLiteral("二号站"));
        QTRY_VERIFY(!browse.isLoading());
        QCOMPARE(browse.selectedIndex(), 0);
        QCOMPARE(browse.view(), HomePageState::LayeredView);
        QCOMPARE(int(first.requests().size()), requestsBefore);
        QVERIFY(configRequests(second) >= 1);
        store::PreferencesStore::closeShared();
        QVERIFY(readFile(prefs->filePath()).contains(
            QStringLiteral("\"orvanta.api_base\":\"%1\"").arg(second.baseAddress()).toUtf8()));

        settings->save(second.baseAddress());
        QTRY_COMPARE(settings->result(), QStringLiteral("已保存"));
        QCOMPARE(saved.count(), 1);

        settings->save(QString());
        QTRY_COMPARE(saved.count(), 2);
        QCOMPARE(Api::baseOrigin(), Api::BaseOrigin::BuiltIn);
        QCOMPARE(settings->result(), QStringLiteral("已恢复默认地址"));
        store::PreferencesStore::closeShared();
        QVERIFY(!readFile(prefs->filePath()).contains("api_base"));
    }

    // A catalogue that cannot be reached sends no menu: the error screen's
    // 设置 still opens the page (where the address can be mended), and 首页
    // goes back to the error screen.
    void settingsFromTheErrorScreen()
    {
        Api::setStoredBaseAddress(QStringLiteral("http://127.0.0.1:1"));
        HomePageState::setStartupTimeoutMs(20000);
        HomePageState browse;
        runTask(browse.initDataTask());
        QVERIFY(browse.hasError());
        QCOMPARE(browse.view(), HomePageState::ErrorView);
        QCOMPARE(browse.menu()->count(), 1);
        browse.openSettings();
        QCOMPARE(browse.view(), HomePageState::SettingsView);
        browse.activateMenuEntry(0);
        QCOMPARE(browse.view(), HomePageState::ErrorView);
        browse.openSettings();
        browse.restartForNewAddress();
        QCOMPARE(browse.view(), HomePageState::ConnectingView);
    }

    // ORVANTA_API_BASE wins: the field is read-only and a save is refused.
    void theEnvironmentWins()
    {
        qputenv("ORVANTA_API_BASE", "http://127.0.0.1:1");
        auto settings = makeSettings();
        QSignalSpy saved(settings.get(), &SettingsPageState::saved);
        QVERIFY(settings->addressFixed());
        QCOMPARE(settings->address(), QStringLiteral("http://127.0.0.1:1"));
        settings->save(QStringLiteral("http://example.com"));
        QVERIFY(settings->result().contains(QStringLiteral("ORVANTA_API_BASE")));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(Api::baseAddress(), QStringLiteral("http://127.0.0.1:1"));
        QVERIFY(!QFile::exists(prefs->filePath()));
    }

    void autoNextIsKept()
    {
        auto settings = makeSettings();
        QTest::qWait(50);
        QCOMPARE(settings->autoNext(), false);
        settings->setAutoNext(true);
        store::PreferencesStore::closeShared();
        QVERIFY(readFile(prefs->filePath()).contains("\"orvanta.auto_next\":1"));
        auto again = makeSettings();
        QTRY_COMPARE(again->autoNext(), true);
        QCOMPARE(runTask(store::loadAutoNext()), true);
        again->setAutoNext(false);
        QCOMPARE(runTask(store::loadAutoNext()), false);
    }
};

QTEST_GUILESS_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
