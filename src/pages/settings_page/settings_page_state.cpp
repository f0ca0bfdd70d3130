/*
 * Backs the settings page: shows the catalogue address, tests or saves a typed one, and keeps the
 * auto-next switch. Tests and saves report through one shared result, and both invalidate earlier
 * tests so that a late reply cannot overwrite newer words. A save goes to the store first and
 * changes the address in use only once that write has succeeded.
 */
#include "settings_page_state.h"

#include "catalogue/api.h"
#include "catalogue/recent_detail.h"
#include "catalogue/site_config.h"
#include "core/console.h"
#include "store/persisted_keys.h"
#include "store/preferences_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace orvanta {

namespace {

const QString kInvalid =
    QStringLiteral("地址无效：请输入以 http:// 或 https:// 开头的完整网址（端口不超过 65535，不含空格、用户名和密码）");

} // namespace

SettingsPageState::SettingsPageState(QObject *parent) : QObject(parent) {}

void SettingsPageState::componentComplete()
{
    loadStored();
}

QCoro::Task<> SettingsPageState::loadStored()
{
    QPointer<SettingsPageState> self(this);
    const bool on = co_await store::loadAutoNext();
    // The page may be gone by the time the store answers, so self is tested before any member. The
    // member is set directly because setAutoNext() would write the value just read back to the
    // store.
    if (self && on != m_autoNext) {
        m_autoNext = on;
        emit autoNextChanged();
    }
}

QString SettingsPageState::address() const
{
    return Api::baseAddress();
}

bool SettingsPageState::addressFixed() const
{
    const Api::BaseOrigin origin = Api::baseOrigin();
    return origin == Api::BaseOrigin::Environment || origin == Api::BaseOrigin::Test;
}

QString SettingsPageState::version() const
{
    return QCoreApplication::applicationVersion();
}

QString SettingsPageState::preferencesFolder() const
{
    return QDir::toNativeSeparators(store::PreferencesStore::folder());
}

void SettingsPageState::setAutoNext(bool on)
{
    if (on == m_autoNext)
        return;
    m_autoNext = on;
    emit autoNextChanged();
    store::saveAutoNext(on);
}

// All three values change before the single signal, so a handler never sees new text with an old
// flag.
void SettingsPageState::setResult(const QString &text, bool ok, bool testing)
{
    m_result = text;
    m_resultOk = ok;
    m_testing = testing;
    emit resultChanged();
}

void SettingsPageState::testConnection(const QString &typed)
{
    runTest(typed);
}

// The text is taken by value: a reference could dangle once the coroutine has suspended.
QCoro::Task<> SettingsPageState::runTest(QString typed)
{
    const std::optional<QString> base = Api::normaliseBaseAddress(typed);
    if (!base) {
        // Without this, a test still running would replace the message about the invalid address
        // when its reply came.
        m_tests.dropAll();
        setResult(kInvalid, false);
        co_return;
    }
    const LoadGuard::Ticket ticket = m_tests.begin();
    setResult(QStringLiteral("正在测试连接..."), false, true);
    const QUrl endpoint = Api::endpointFor(*base);
    const ApiReply reply = co_await Api::requestAt(endpoint, QStringLiteral("config"));
    // A newer test or a save owns the result now, so this one leaves it untouched.
    if (!ticket)
        co_return;
    if (reply.failed) {
        setResult(QStringLiteral("连接失败：") + reply.error, false);
        co_return;
    }
    // A catalogue without a configuration of its own answers like "list".
    const SiteConfig config = SiteConfig::fromReply(reply.body);
    // Any one of the three signs is enough: a body with only an empty "class" list passes.
    if (!config.hasData() && !reply.body.contains("list") && !reply.body.contains("class")) {
        setResult(QStringLiteral("连接失败：该地址没有返回片库数据"), false);
        co_return;
    }
    setResult(QStringLiteral("连接成功：") + config.appName().textOr(QStringLiteral("Orvanta")), true);
}

void SettingsPageState::save(const QString &typed)
{
    runSave(typed);
}

QCoro::Task<> SettingsPageState::runSave(QString typed)
{
    m_tests.dropAll();
    if (addressFixed()) {
        setResult(QStringLiteral("地址由环境变量 ORVANTA_API_BASE 指定，此处不能修改"), false);
        co_return;
    }
    // An empty field goes back to the built-in address.
    std::optional<QString> base;
    // Text of spaces only counts as empty too, so it restores the built-in address and is not
    // reported as invalid.
    if (!typed.trimmed().isEmpty()) {
        base = Api::normaliseBaseAddress(typed);
        if (!base) {
            setResult(kInvalid, false);
            co_return;
        }
    }
    QPointer<SettingsPageState> self(this);
    const bool written = co_await store::saveApiBase(base.value_or(QString()));
    if (!self)
        co_return;
    if (!written) {
        setResult(QStringLiteral("保存失败：设置文件无法写入"), false);
        co_return;
    }
    // Taken before the switch, to compare the addresses in effect: saving the one already in use
    // reports success and emits addressChanged(), but not saved().
    const QString before = Api::baseAddress();
    Api::setStoredBaseAddress(base.value_or(QString()));
    setResult(base ? QStringLiteral("已保存") : QStringLiteral("已恢复默认地址"), true);
    emit addressChanged();
    if (Api::baseAddress() != before) {
        console::line(QStringLiteral("Catalogue address changed to ") + Api::baseAddress());
        // A title of the old catalogue must not answer for one of the new.
        RecentDetail::forget();
        // Emitted last, when the new address is in effect and the old title forgotten, so handlers
        // can load again at once.
        emit saved();
    }
}

} // namespace orvanta
