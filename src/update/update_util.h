#pragma once

#include "catalogue/site_config.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace orvanta {

// What a newer version offers: read from the site configuration.
struct UpdateOffer
{
    QString version;
    QString downloadUrl;
    QString description;
};

// The version check: asks the service which version it announces and, when
// that is newer than the running one, shows the update dialog over whatever
// screen is on top.
//
//     UpdateUtil.checkUpdate(page)   // QML, without waiting for it
//
// The check never fails towards its caller: a failure is one console line.
class UpdateUtil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static UpdateUtil *instance();
    static UpdateUtil *create(QQmlEngine *, QJSEngine *);

    static inline const QString defaultDescription = QStringLiteral("发现新版本，请更新体验更多功能。");

    // The dialog opens over the window of context, and only while context
    // (the browse screen) still exists.
    Q_INVOKABLE void checkUpdate(QQuickItem *context) { checkUpdateTask(context); }
    QCoro::Task<> checkUpdateTask(QPointer<QQuickItem> context);

    // The offer a configuration makes, before any version comparison;
    // nothing when it names no version or no download address.
    static std::optional<UpdateOffer> offerFrom(const SiteConfig &config);
    // The running version without any build suffix after "+".
    static QString currentVersion();

    // Components compare as numbers; a longer version wins a tie, with no
    // padding: 1.0.0.0 is newer than 1.0.0, 1.0 is not newer than 1.0.0.
    static bool _isNewer(const QString &announced, const QString &current);

    // Returns the dialog, owned by context; nullptr when it cannot be made.
    static QQuickItem *_showUpdateDialog(QQuickItem *context, const QString &version, const QString &downloadUrl,
                                         const QString &description);

private:
    explicit UpdateUtil(QObject *parent = nullptr) : QObject(parent) {}
};

// The update dialog's state: the announced version, where to download it,
// and what it brings.
class UpdateDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY offerChanged)
    Q_PROPERTY(QString downloadUrl READ downloadUrl WRITE setDownloadUrl NOTIFY offerChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY offerChanged)
    // The dialog is on screen; a message about a failed open needs it.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    explicit UpdateDialogState(QObject *parent = nullptr) : QObject(parent) {}

    static inline const QString cannotOpenText = QStringLiteral("无法打开下载链接");

    QString version() const { return m_version; }
    QString downloadUrl() const { return m_downloadUrl; }
    QString description() const { return m_description; }
    bool shown() const { return m_shown; }
    void setVersion(const QString &v);
    void setDownloadUrl(const QString &v);
    void setDescription(const QString &v);
    void setShown(bool shown);

    // Opens the download address with the system's handler; only http and
    // https addresses leave the program. The dialog stays open either way.
    Q_INVOKABLE void _startDownload();

signals:
    void offerChanged();
    void shownChanged();

private:
    QString m_version;
    QString m_downloadUrl;
    QString m_description;
    bool m_shown = false;
};

} // namespace orvanta
