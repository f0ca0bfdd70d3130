/*
 * Fetches the site configuration, compares the version it announces with the running one and, if
 * that is newer, opens a QML dialog over the calling screen. checkUpdateTask() drives the steps:
 * offerFrom() picks the fields, _isNewer() compares, _showUpdateDialog() builds the dialog.
 * Exceptions from these steps end in that coroutine's catch blocks. An UpdateDialogState carries
 * the offer into QML and can be told from there to hand the download address to the system.
 */
#include "update_util.h"

#include "catalogue/api.h"
#include "core/console.h"
#include "core/log.h"
#include "navigation/navigator.h"
#include "platform/platform.h"
#include "widgets/messages.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <exception>
#include <memory>
#include <stdexcept>

namespace orvanta {

UpdateUtil *UpdateUtil::instance()
{
    static UpdateUtil *util = new UpdateUtil;
    return util;
}

UpdateUtil *UpdateUtil::create(QQmlEngine *, QJSEngine *)
{
    UpdateUtil *util = instance();
    // One instance for C++ and every engine; no engine may delete it.
    QQmlEngine::setObjectOwnership(util, QQmlEngine::CppOwnership);
    return util;
}

std::optional<UpdateOffer> UpdateUtil::offerFrom(const SiteConfig &config)
{
    UpdateOffer offer;
    offer.version = config.appVersion().textOr();
    offer.downloadUrl = config.appDownloadPc().textOr();
    // The general address serves only when the PC one is empty; the check below sees the outcome
    // of both, so one filled address is enough.
    if (offer.downloadUrl.isEmpty())
        offer.downloadUrl = config.appDownloadUrl().textOr();
    // Only a missing description gets the default; an empty one stays empty.
    offer.description = config.appUpdateDesc().textOr(defaultDescription);
    if (offer.version.isEmpty() || offer.downloadUrl.isEmpty())
        return std::nullopt;
    return offer;
}

QString UpdateUtil::currentVersion()
{
    const auto &reader = platform::services().versionReader;
    if (!reader)
        throw std::runtime_error("no application version reader");
    const QString version = reader->version();
    // "1.4.2+37" is cut at index 5 to "1.4.2". Without a "+", indexOf() gives -1, and left(-1)
    // returns the whole string.
    return version.left(version.indexOf(QLatin1Char('+')));
}

// The first differing part from the left decides: "1.10.0" is newer than "1.9.3" because 10 > 9,
// where comparing text would say otherwise. A part that is not a whole number, or is too large for
// qlonglong, counts as 0, so "1.2.0-beta" reads as 1, 2, 0.
bool UpdateUtil::_isNewer(const QString &announced, const QString &current)
{
    const auto numbers = [](const QString &version) {
        QList<qlonglong> out;
        for (const QString &part : version.split(QLatin1Char('.'), Qt::KeepEmptyParts)) {
            bool ok = false;
            const qlonglong n = part.toLongLong(&ok);
            out << (ok ? n : 0);
        }
        return out;
    };
    const QList<qlonglong> a = numbers(announced);
    const QList<qlonglong> c = numbers(current);
    for (qsizetype i = 0; i < a.size() && i < c.size(); ++i)
        if (a[i] != c[i])
            return a[i] > c[i];
    return a.size() > c.size();
}

// Takes a QPointer because the screen can be destroyed while the request is pending; it is tested
// after the wait, and nothing suspends between that test and the use. checkUpdate() drops the
// task, so nobody would see an exception leaving it.
QCoro::Task<> UpdateUtil::checkUpdateTask(QPointer<QQuickItem> context)
{
    try {
        const json::object reply = co_await Api::getConfig();
        const SiteConfig config = SiteConfig::fromReply(reply);
        if (config.data() == SiteConfig::Data::Absent)
            co_return;
        const std::optional<UpdateOffer> offer = offerFrom(config);
        if (!offer)
            co_return;
        if (_isNewer(offer->version, currentVersion()) && context)
            _showUpdateDialog(context, offer->version, offer->downloadUrl, offer->description);
    } catch (const std::exception &e) {
        console::line(QStringLiteral("Check update error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        console::line(QStringLiteral("Check update error: unknown error"));
    }
}

QQuickItem *UpdateUtil::_showUpdateDialog(QQuickItem *context, const QString &version, const QString &downloadUrl,
                                          const QString &description)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        throw std::runtime_error("the screen has no QML engine");
    // Owned here until the dialog exists, so the throw below frees it; release() then hands it to
    // the dialog, and it is deleted along with it.
    auto offer = std::make_unique<UpdateDialogState>();
    offer->setVersion(version);
    offer->setDownloadUrl(downloadUrl);
    offer->setDescription(description);
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/update/UpdateDialog.qml")));
    QObject *made = component.createWithInitialProperties(
        {{QStringLiteral("updateState"), QVariant::fromValue(offer.get())}}, engine->rootContext());
    auto *dialog = qobject_cast<QQuickItem *>(made);
    if (!dialog) {
        // `made` is null if creation failed, or else an object that is not an item; delete accepts
        // both.
        delete made;
        throw std::runtime_error(component.errorString().trimmed().toStdString());
    }
    // Keeps the engine's garbage collector away from the dialog, whose life is set by its parent
    // and by deleteLater() below.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    offer.release()->setParent(dialog);
    // setParent() decides who deletes the dialog, setParentItem() where it is drawn; one does not
    // imply the other.
    dialog->setParent(context);
    dialog->setParentItem(context);
    // Nothing is remembered: the next check makes a new one. The navigator
    // hides a dialog when it closes.
    connect(dialog, &QQuickItem::visibleChanged, dialog, [dialog] {
        // The signal also fires on showing, so only the change to hidden counts. Deletion is
        // deferred because the dialog is still emitting this signal.
        if (!dialog->isVisible())
            dialog->deleteLater();
    });
    log::note(log::update(), QStringLiteral("Update available: ") + version);
    Navigator::instance()->openModal(dialog);
    return dialog;
}

void UpdateDialogState::setVersion(const QString &v)
{
    if (v == m_version)
        return;
    m_version = v;
    emit offerChanged();
}

void UpdateDialogState::setDownloadUrl(const QString &v)
{
    if (v == m_downloadUrl)
        return;
    m_downloadUrl = v;
    emit offerChanged();
}

void UpdateDialogState::setDescription(const QString &v)
{
    if (v == m_description)
        return;
    m_description = v;
    emit offerChanged();
}

void UpdateDialogState::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

// The tests stop at the first failure, so open() is reached only for a web address the opener says
// it can open. A missing opener or a failed open ends in the message, shown only while the dialog
// is up.
void UpdateDialogState::_startDownload()
{
    // Anything but a web address (file:, javascript:, a bare path, text that
    // does not parse) is never handed to the system.
    const QUrl url(m_downloadUrl.trimmed(), QUrl::StrictMode);
    const auto &opener = platform::services().urlOpener;
    // A system without a browser says so only when asked to open.
    if (platform::isWebAddress(url) && opener && opener->canOpen(url) && opener->open(url))
        return;
    if (m_shown)
        Messages::instance()->show(cannotOpenText);
}

} // namespace orvanta
