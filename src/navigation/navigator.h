#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvanta {

// Decides which screen is shown and where the keyboard focus goes: opens
// screens by route, goes back, keeps the focus each covered screen had, and
// traps the focus in a modal dialog. Screen states and QML call it; the
// QML stack and overlay only show what it decides.
//
// The route stack lives here. Opening a screen asks the stack to make it
// (pushRequested, answered at once with screenMade); closing one asks the
// stack to slide it away (popRequested). The stack reports the end of each
// slide with transitionFinished; until then the navigator is busy and opens
// nothing more.
//
// Screens form a stack over the browse screen, which never leaves the
// bottom. Opening a screen remembers the focused item of the one it covers;
// closing it gives that item the focus again (or leaves no tile focused when
// the item has gone). No tile of a new screen is focused: the first arrow
// key or Tab picks one.
//
// Back (Escape, the Back key, Backspace outside a text field, the mouse's
// back button, a screen's own back tile) goes to the first of these that
// takes it:
//   1. the top modal dialog: its ScreenEvents.backRequested (ModalDialog
//      closes itself); unaccepted, the dialog is closed; Back never
//      reaches a screen under a dialog;
//   2. the top screen's ScreenEvents.backRequested: accepted means
//      consumed (the player leaves full screen, say);
//   3. the stack closes the top screen, unless it is the browse screen.
// Keys no tile used reach the top screen's ScreenEvents.keyPressed first
// (accepted: consumed), then move the focus. A screen made top again by a
// close gets ScreenEvents.returnedTo (the history screen reads the history
// again there).
//
// Modal dialogs (ModalDialog.qml) are lifted into the overlay layer above
// every screen while open. While one is up, arrow keys, Tab and Back act on
// the dialog alone, clicks stop at its scrim, and FocusNavigator searches
// only its tiles; when it closes, the focus returns where it was.
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QQuickItem *topScreen READ topScreen NOTIFY depthChanged)
    Q_PROPERTY(bool modal READ modal NOTIFY modalChanged)

public:
    static Navigator *instance();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    // The root window's pieces: the browse screen at the bottom of the
    // stack, the layer that holds open dialogs, and the item that takes the
    // keys no tile used. Forgets every route and dialog it held.
    Q_INVOKABLE void attach(QQuickItem *baseScreen, QQuickItem *overlay, QQuickItem *keyRoot);

    // The stack's answers: the screen it made for pushRequested (from its
    // handler; none when the screen could not be made), and the end of a
    // slide in or out.
    Q_INVOKABLE void screenMade(QQuickItem *screen);
    Q_INVOKABLE void transitionFinished();

    // Routes. Each returns whether a screen was opened: nothing opens for an
    // empty id, nor while a screen is still sliding in or out.
    Q_INVOKABLE bool openDetail(const QVariant &videoId);
    Q_INVOKABLE bool openPlayer(const QString &videoId, int sourceIndex, int episodeIndex);
    Q_INVOKABLE bool openSearch();
    Q_INVOKABLE bool openHistory();
    // Any screen by its QML file; the routes above come through here.
    bool open(const QUrl &screen, const QVariantMap &properties = {});

    // The Back path described above; false when nothing took it.
    Q_INVOKABLE bool back();
    // Keys no tile used: back keys go to back(), arrows and Tab move the
    // focus among the tiles of the top dialog or else the top screen.
    // autoRepeat: the key is held (see FocusNavigator::handleKey).
    Q_INVOKABLE bool handleKey(int key, int modifiers = 0, bool autoRepeat = false);

    // Called by ModalDialog.qml.
    Q_INVOKABLE void openModal(QQuickItem *dialog);
    Q_INVOKABLE void closeModal(QQuickItem *dialog);

    int depth() const { return int(m_routes.size()); }
    bool busy() const { return m_busy; }
    bool modal() const { return !m_modals.isEmpty(); }
    QQuickItem *topScreen() const;
    // Where arrows and Tab look for tiles: the top dialog, else the top screen.
    QQuickItem *focusScope() const;

    static QUrl screenUrl(const QString &relativePath);

signals:
    // To the stack: make this screen over the top one (covered) and slide it
    // in, answering with screenMade; slide the top screen (leaving) away,
    // showing the one under it (uncovered), and destroy it.
    void pushRequested(const QUrl &screen, const QVariantMap &properties, QQuickItem *covered);
    void popRequested(QQuickItem *leaving, QQuickItem *uncovered);
    void depthChanged();
    void busyChanged();
    void modalChanged();

private:
    struct Modal
    {
        QPointer<QQuickItem> dialog;
        QPointer<QQuickItem> returnFocus;
        QPointer<QQuickItem> homeParent;
    };

    struct Route
    {
        QPointer<QQuickItem> screen;
        // The focused item when the screen was covered.
        QPointer<QQuickItem> returnFocus;
    };

    explicit Navigator(QObject *parent = nullptr) : QObject(parent) {}
    void setBusy(bool busy);
    bool popScreen();
    void giveFocus(QQuickItem *item);
    void focusKeyRoot();
    void dropModal(qsizetype index);
    void updateTrap();
    QQuickItem *activeFocusItem() const;

    QPointer<QQuickItem> m_overlay;
    QPointer<QQuickItem> m_keyRoot;
    // Bottom first; the browse screen is the first.
    QList<Route> m_routes;
    QList<Modal> m_modals;
    bool m_busy = false;
    // What the stack answered to the push being asked.
    bool m_awaitingScreen = false;
    QPointer<QQuickItem> m_made;
};

} // namespace orvanta
