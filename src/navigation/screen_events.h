#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvanta {

// One thing the navigator tells a screen or a dialog; a handler that deals
// with it sets accepted.
class ScreenEvent : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int key READ key CONSTANT)
    Q_PROPERTY(int modifiers READ modifiers CONSTANT)
    Q_PROPERTY(bool accepted READ accepted WRITE setAccepted)

public:
    explicit ScreenEvent(int key = 0, int modifiers = 0) : m_key(key), m_modifiers(modifiers) {}
    int key() const { return m_key; }
    int modifiers() const { return m_modifiers; }
    bool accepted() const { return m_accepted; }
    void setAccepted(bool accepted) { m_accepted = accepted; }

private:
    int m_key;
    int m_modifiers;
    bool m_accepted = false;
};

// The navigator's hooks on a screen's or a dialog's root item:
//   ScreenEvents.onBackRequested: event => { ...; event.accepted = true }
//       Back, before the navigator closes the screen or dialog itself;
//   ScreenEvents.onKeyPressed: event => event.accepted = ...
//       a key no tile used, before it moves the focus (event.key,
//       event.modifiers);
//   ScreenEvents.onReturnedTo: ...
//       the screen is on top again: the one above it has closed;
//   ScreenEvents.onLeaving: ...
//       the screen is closing: it slides away from now on.
class ScreenEvents : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ScreenEvents is set as an attached property")
    QML_ATTACHED(ScreenEvents)

public:
    explicit ScreenEvents(QObject *parent = nullptr) : QObject(parent) {}
    static ScreenEvents *qmlAttachedProperties(QObject *object) { return new ScreenEvents(object); }

    // Each tells the item, when it has hooks; whether a handler accepted.
    static bool sendBack(QObject *item);
    static bool sendKey(QObject *item, int key, int modifiers);
    static void sendReturn(QObject *item);
    static void sendLeaving(QObject *item);

signals:
    void backRequested(orvanta::ScreenEvent *event);
    void keyPressed(orvanta::ScreenEvent *event);
    void returnedTo();
    void leaving();

private:
    static ScreenEvents *of(QObject *item);
};

} // namespace orvanta
