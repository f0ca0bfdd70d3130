/*
 * Checks how SiteConfig reads a configuration reply: the state of its "data" member, the kind and
 * text of a member inside it, and the list of area names. Rows hold JSON as bytes, which replyOf
 * parses and SiteConfig::fromReply turns into the object under test. Throughout, a value that was
 * not given has to stay distinguishable from one given as empty, so that callers can choose their
 * own fallback.
 */
#include "catalogue/site_config.h"
#include "support/fixture_server.h"

#include <QTest>

using namespace orvanta;
using orvanta::test::fixture;

// The test tables carry these enums as column values. The macro has to stand outside any
// namespace, hence the full names.
Q_DECLARE_METATYPE(orvanta::SiteConfig::Data)
Q_DECLARE_METATYPE(orvanta::SiteConfigValue::Kind)

namespace {

// Text that does not parse, or parses to something other than an object, gives an empty object. A
// typing slip in a row therefore shows up as Data::Absent and not as a parse error.
json::object replyOf(const QByteArray &text)
{
    boost::system::error_code error;
    const json::value value = parseJson(text.toStdString(), error);
    if (error || !value.is_object())
        return {};
    return value.get_object();
}

} // namespace

class TestSiteConfig : public QObject
{
    Q_OBJECT

private slots:
    // What stands under "data", whatever the deployment answered.
    void data_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<SiteConfig::Data>("data");
        QTest::newRow("answered like list")
            << QByteArray::fromStdString(fixture("categories.json")) << SiteConfig::Data::Absent;
        QTest::newRow("failed request") << QByteArray("{}") << SiteConfig::Data::Absent;
        QTest::newRow("data null") << QByteArray(R"({"code":1,"data":null})") << SiteConfig::Data::Null;
        QTest::newRow("data a text") << QByteArray(R"({"data":"closed"})") << SiteConfig::Data::NotObject;
        // The object inside the list has an "app_name", but members are not looked for there.
        QTest::newRow("data a list") << QByteArray(R"({"data":[{"app_name":"x"}]})")
                                     << SiteConfig::Data::NotObject;
        QTest::newRow("data empty") << QByteArray(R"({"data":{}})") << SiteConfig::Data::Object;
        QTest::newRow("fixture") << QByteArray::fromStdString(fixture("config.json"))
                                 << SiteConfig::Data::Object;
    }
    void data()
    {
        QFETCH(QByteArray, reply);
        QFETCH(SiteConfig::Data, data);
        const SiteConfig config = SiteConfig::fromReply(replyOf(reply));
        QCOMPARE(config.data(), data);
        // Only an object counts as data, and an empty one does too: "{}" gives true although it
        // has no members.
        QCOMPARE(config.hasData(), data == SiteConfig::Data::Object);
        if (!config.hasData()) {
            // A list inside a "data" that is not an object lends no members.
            QVERIFY(config.appName().isAbsent());
            // nullopt says that no areas were given, which differs from an empty list of them.
            QCOMPARE(config.areaNames(), std::nullopt);
        }
    }

    // One member in every shape a deployment may send it: absent and null
    // stay apart from an empty text, numbers read as their decimal text, and
    // the JSON type stays knowable for readers that insist on text.
    void member_data()
    {
        QTest::addColumn<QByteArray>("data"); // the "data" object
        QTest::addColumn<SiteConfigValue::Kind>("kind");
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<QString>("text");
        using Kind = SiteConfigValue::Kind;
        // The data object is there with another member in it, so only the key asked for is absent.
        QTest::newRow("absent") << QByteArray(R"({"app_name":"x"})") << Kind::Absent << false << "";
        QTest::newRow("null") << QByteArray(R"({"app_notice":null})") << Kind::Null << false << "";
        QTest::newRow("empty text") << QByteArray(R"({"app_notice":""})") << Kind::Text << true << "";
        // Entities pass through undecoded; "&amp;" is still in the text that comes back.
        QTest::newRow("text") << QByteArray(R"({"app_notice":"公告 &amp; 更新"})") << Kind::Text << true
                              << "公告 &amp; 更新";
        QTest::newRow("whole number") << QByteArray(R"({"app_notice":2})") << Kind::Number << true << "2";
        // A whole double drops its fraction, so 3.0 and 3 give the same text.
        QTest::newRow("whole number as double")
            << QByteArray(R"({"app_notice":3.0})") << Kind::Number << true << "3";
        QTest::newRow("fraction") << QByteArray(R"({"app_notice":1.5})") << Kind::Number << true << "1.5";
        QTest::newRow("boolean") << QByteArray(R"({"app_notice":false})") << Kind::Boolean << true << "false";
        // Lists and objects still have a text, their compact JSON. Callers that want only real
        // text have to ask isText().
        QTest::newRow("list") << QByteArray(R"({"app_notice":["a",1]})") << Kind::List << true
                              << R"(["a",1])";
        QTest::newRow("object") << QByteArray(R"({"app_notice":{"t":"a"}})") << Kind::Object << true
                                << R"({"t":"a"})";
    }
    void member()
    {
        QFETCH(QByteArray, data);
        QFETCH(SiteConfigValue::Kind, kind);
        QFETCH(bool, hasText);
        QFETCH(QString, text);
        const SiteConfig config = SiteConfig::fromReply(replyOf("{\"data\":" + data + "}"));
        const SiteConfigValue notice = config.appNotice();
        QCOMPARE(notice.kind(), kind);
        QCOMPARE(notice.isMissing(), !hasText);
        QCOMPARE(notice.isText(), kind == SiteConfigValue::Kind::Text);
        QCOMPARE(notice.text().has_value(), hasText);
        // The fallback makes rows without text comparable with their empty column; the has_value()
        // check above is what tells them from an empty text.
        QCOMPARE(notice.text().value_or(QString()), text);
        // The default replaces only an absent or null member. A member sent as "" returns "" and
        // not the default.
        QCOMPARE(notice.textOr(QStringLiteral("默认")), hasText ? text : QStringLiteral("默认"));
    }

    // Each named member reads its own key (the download addresses are
    // easily swapped).
    void namedMembers()
    {
        // Every key has a value of its own, so an accessor that reads its neighbour's key changes
        // the list below.
        const SiteConfig config = SiteConfig::fromReply(replyOf(R"({"data":{
            "app_name":"n","app_version":"1.2.3","app_site_url":"s","app_notice":"o","app_update_desc":"d",
            "app_download_pc":"pc","app_download_url":"url","area":"a"}})"));
        const QStringList read{config.appName().textOr(),        config.appVersion().textOr(),
                               config.appSiteUrl().textOr(),     config.appNotice().textOr(),
                               config.appUpdateDesc().textOr(),  config.appDownloadPc().textOr(),
                               config.appDownloadUrl().textOr(), config.area().textOr()};
        // The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE(read, (QStringList{"n", "1.2.3", "s", "o", "d", "pc", "url", "a"}));
        QCOMPARE(config.value("app_download_pc").textOr(), QStringLiteral("pc"));
    }

    void areaNames_data()
    {
        QTest::addColumn<QByteArray>("area"); // empty: no "area" member
        QTest::addColumn<bool>("given");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("text") << QByteArray(R"("大陆,香港")") << true << QStringList{"大陆", "香港"};
        // Text is split at each comma with no trimming: " 大陆,,香港 " gives three pieces, the middle
        // one empty.
        QTest::newRow("text pieces kept as they are")
            << QByteArray(R"(" 大陆,,香港 ")") << true << QStringList{" 大陆", "", "香港 "};
        QTest::newRow("one name") << QByteArray(R"("日本")") << true << QStringList{"日本"};
        // Elements that are not text keep their place: 5 becomes "5" and null becomes an empty
        // name.
        QTest::newRow("list") << QByteArray(R"(["美国",5,null])") << true << QStringList{"美国", "5", ""};
        // An empty list was given and holds no names, whereas the empty text in the next row
        // counts as not given.
        QTest::newRow("empty list") << QByteArray("[]") << true << QStringList{};
        QTest::newRow("empty text") << QByteArray(R"("")") << false << QStringList{};
        // A bare number is no list of areas, although a number inside a list is taken as a name.
        QTest::newRow("number") << QByteArray("5") << false << QStringList{};
        QTest::newRow("null") << QByteArray("null") << false << QStringList{};
        QTest::newRow("object") << QByteArray(R"({"a":"大陆"})") << false << QStringList{};
        QTest::newRow("absent") << QByteArray() << false << QStringList{};
    }
    void areaNames()
    {
        QFETCH(QByteArray, area);
        QFETCH(bool, given);
        QFETCH(QStringList, names);
        // An empty column builds "{}", so the key is truly absent and not null.
        const QByteArray data = area.isEmpty() ? QByteArray("{}") : "{\"area\":" + area + "}";
        const std::optional<QStringList> read =
            SiteConfig::fromReply(replyOf("{\"data\":" + data + "}")).areaNames();
        QCOMPARE(read.has_value(), given);
        QCOMPARE(read.value_or(QStringList{}), names);
    }
};

QTEST_GUILESS_MAIN(TestSiteConfig)
#include "tst_site_config.moc"
