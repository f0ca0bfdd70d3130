#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvanta {

// The message strip at the bottom of the window: any screen or service asks
// it to show a short line for a while; the root window draws it.
class Messages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Messages *instance();
    static Messages *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void show(const QString &text, int durationMs = 4000) { emit shown(text, durationMs); }

signals:
    void shown(const QString &text, int durationMs);

private:
    explicit Messages(QObject *parent = nullptr) : QObject(parent) {}
};

} // namespace orvanta
