#pragma once

#include "core/load_guard.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvanta {

// The settings page: the catalogue address (tried, then kept), whether the
// next episode starts by itself, and what support asks for.
class SettingsPageState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // The address in use, as requests are sent to it.
    Q_PROPERTY(QString address READ address NOTIFY addressChanged)
    // ORVANTA_API_BASE (or a test) sets the address: it cannot be changed here.
    Q_PROPERTY(bool addressFixed READ addressFixed NOTIFY addressChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY resultChanged)
    // What the last test or save said; resultOk tells its colour.
    Q_PROPERTY(QString result READ result NOTIFY resultChanged)
    Q_PROPERTY(bool resultOk READ resultOk NOTIFY resultChanged)
    Q_PROPERTY(bool autoNext READ autoNext WRITE setAutoNext NOTIFY autoNextChanged)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString preferencesFolder READ preferencesFolder CONSTANT)

public:
    explicit SettingsPageState(QObject *parent = nullptr);

    QString address() const;
    bool addressFixed() const;
    bool testing() const { return m_testing; }
    QString result() const { return m_result; }
    bool resultOk() const { return m_resultOk; }
    bool autoNext() const { return m_autoNext; }
    void setAutoNext(bool on);
    QString version() const;
    QString preferencesFolder() const;

    // Asks the typed catalogue for its configuration.
    Q_INVOKABLE void testConnection(const QString &typed);
    // Keeps the typed address and uses it from now on; saved() follows.
    Q_INVOKABLE void save(const QString &typed);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void addressChanged();
    void resultChanged();
    void autoNextChanged();
    // A new address is in use: the browse screen starts again against it.
    void saved();

private:
    QCoro::Task<> runTest(QString typed);
    QCoro::Task<> runSave(QString typed);
    QCoro::Task<> loadStored();
    void setResult(const QString &text, bool ok, bool testing = false);

    bool m_testing = false;
    QString m_result;
    bool m_resultOk = false;
    bool m_autoNext = false;
    LoadGuard m_tests;
};

} // namespace orvanta
