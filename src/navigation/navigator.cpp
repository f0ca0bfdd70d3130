/*
 * Keeps a list of routes and a list of open dialogs, and moves the keyboard focus whenever either
 * changes. open() and popScreen() emit a request for the visible change and keep the routes in
 * step with it, while openModal() and dropModal() do the same for dialogs. Each entry carries the
 * focus to restore, and giveFocus() falls back to the key root when that item has gone. attach()
 * has to run first with a base screen, since open() refuses while there is no route.
 */
#include "navigator.h"

#include "screen_events.h"
#include "widgets/focus_navigator.h"

#include <QJSEngine>
#include <QQuickWindow>


namespace orvanta {

namespace {

bool isTextInput(const QQuickItem *item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

bool isInside(const QQuickItem *item, const QQuickItem *ancestor)
{
    // The walk starts at the item itself, so an item counts as inside itself; a null item is
    // inside nothing.
    for (const QQuickItem *p = item; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

Navigator *Navigator::instance()
{
    static Navigator *navigator = new Navigator;
    return navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    // One navigator outlives every engine; no engine may delete it.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

QUrl Navigator::screenUrl(const QString &relativePath)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Orvanta/") + relativePath);
}

void Navigator::attach(QQuickItem *baseScreen, QQuickItem *overlay, QQuickItem *keyRoot)
{
    m_overlay = overlay;
    m_keyRoot = keyRoot;
    m_routes.clear();
    if (baseScreen)
        m_routes.append({baseScreen, nullptr});
    m_modals.clear();
    updateTrap();
    // A slide cut short by the new root might never report its end, and open() would go on
    // refusing.
    setBusy(false);
    emit depthChanged();
    emit modalChanged();
}

void Navigator::screenMade(QQuickItem *screen)
{
    // An answer counts only while open() is emitting pushRequested; one that comes later is
    // ignored.
    if (m_awaitingScreen)
        m_made = screen;
}

void Navigator::transitionFinished()
{
    setBusy(false);
}

void Navigator::setBusy(bool busy)
{
    if (std::exchange(m_busy, busy) != busy)
        emit busyChanged();
}

bool Navigator::openDetail(const QVariant &videoId)
{
    if (videoId.isNull() || !videoId.isValid())
        return false;
    // A number works as an id too: 42 becomes "42". A value with no text form gives an empty
    // string and is refused below.
    const QString id = videoId.toString();
    if (id.isEmpty())
        return false;
    return open(screenUrl(QStringLiteral("pages/detail_page/DetailPage.qml")), {{QStringLiteral("videoId"), id}});
}

bool Navigator::openPlayer(const QString &videoId, int sourceIndex, int episodeIndex)
{
    if (videoId.isEmpty())
        return false;
    return open(screenUrl(QStringLiteral("pages/video_page/VideoPage.qml")),
                {{QStringLiteral("videoId"), videoId},
                 {QStringLiteral("sourceIndex"), sourceIndex},
                 {QStringLiteral("episodeIndex"), episodeIndex}});
}

bool Navigator::openSearch()
{
    return open(screenUrl(QStringLiteral("pages/search_page/SearchPage.qml")));
}

bool Navigator::openHistory()
{
    return open(screenUrl(QStringLiteral("pages/history_page/HistoryPage.qml")));
}

bool Navigator::open(const QUrl &screen, const QVariantMap &properties)
{
    // A second activation while a screen still slides must not open a second one.
    if (m_routes.isEmpty() || busy())
        return false;
    // Read before the push, because making the new screen may itself move the focus.
    QPointer<QQuickItem> covered = activeFocusItem();
    if (modal()) {
        // The focus under the dialogs belongs to the screen now covered; the
        // dialogs give it to the new screen's key root when they close.
        covered = m_modals.first().returnFocus;
        m_modals.first().returnFocus = nullptr;
    }

    m_awaitingScreen = true;
    m_made = nullptr;
    emit pushRequested(screen, properties, m_routes.last().screen);
    m_awaitingScreen = false;
    QPointer<QQuickItem> made = std::exchange(m_made, nullptr);
    // Without a screen the routes are left as they were, and no slide is waited for.
    if (!made)
        return false;
    // The focus is kept on the covered route, not the new one: opening B over A gives A with its
    // tile, then B with none. popScreen() takes B off and reads the tile from A.
    m_routes.last().returnFocus = covered;
    m_routes.append({made, nullptr});
    // Set after the request: the stack ends any slide still running first.
    setBusy(true);
    emit depthChanged();
    if (!modal())
        focusKeyRoot();
    return true;
}

bool Navigator::back()
{
    if (modal()) {
        QPointer<QQuickItem> dialog = m_modals.last().dialog;
        // The handler may close or even destroy the dialog without accepting. The guarded pointer
        // covers destruction, and closeModal() does nothing for a dialog no longer listed.
        if (!ScreenEvents::sendBack(dialog) && dialog)
            closeModal(dialog);
        return true;
    }
    if (ScreenEvents::sendBack(topScreen()))
        return true;
    return popScreen();
}

bool Navigator::handleKey(int key, int modifiers, bool autoRepeat)
{
    const bool backKey = key == Qt::Key_Escape || key == Qt::Key_Back ||
                         (key == Qt::Key_Backspace && !isTextInput(activeFocusItem()));
    if (backKey)
        return back();
    // A screen's own keys (the player's volume and full screen) come before
    // the focus moves, whichever of its tiles has the focus.
    if (!modal() && ScreenEvents::sendKey(topScreen(), key, modifiers))
        return true;
    return FocusNavigator::instance()->handleKey(focusScope(), key, modifiers, autoRepeat);
}

bool Navigator::popScreen()
{
    // A screen the stack has already destroyed (its engine went) is no
    // longer a route.
    while (m_routes.size() > 1 && !m_routes.last().screen)
        m_routes.removeLast();
    if (m_routes.size() <= 1)
        return false;
    // Taken off before anything is emitted, so handlers that ask for topScreen() or depth()
    // already get the uncovered screen.
    const Route leaving = m_routes.takeLast();
    QPointer<QQuickItem> tile = std::exchange(m_routes.last().returnFocus, nullptr);
    ScreenEvents::sendLeaving(leaving.screen);
    emit popRequested(leaving.screen, m_routes.last().screen);
    setBusy(true);
    emit depthChanged();
    // back() comes here only with no dialog open, so one found now was opened by a handler on the
    // way. The tile then waits in the bottom dialog, as in open(), until the dialogs close.
    if (modal())
        m_modals.first().returnFocus = tile;
    else
        giveFocus(tile);
    ScreenEvents::sendReturn(topScreen());
    return true;
}

void Navigator::openModal(QQuickItem *dialog)
{
    if (!dialog)
        return;
    for (const Modal &m : std::as_const(m_modals))
        if (m.dialog == dialog)
            return;
    // Focus and parent are noted before the lines below change both.
    m_modals.append({dialog, activeFocusItem(), dialog->parentItem()});
    connect(dialog, &QObject::destroyed, this, [this, dialog] {
        // Half destroyed already: forget it without touching it.
        for (qsizetype i = 0; i < m_modals.size(); ++i) {
            // A QPointer is already null when destroyed() is emitted, so the entry is normally
            // found by its empty pointer; the raw address is only compared, never followed.
            if (!m_modals[i].dialog || m_modals[i].dialog.data() == dialog) {
                m_modals[i].dialog = nullptr;
                return dropModal(i);
            }
        }
    });
    if (m_overlay)
        dialog->setParentItem(m_overlay);
    dialog->setVisible(true);
    // Counted after the append: the first dialog gets 1, a second one 2 and so lies above it.
    dialog->setZ(m_modals.size());
    updateTrap();
    dialog->forceActiveFocus(Qt::PopupFocusReason);
    emit modalChanged();
}

void Navigator::closeModal(QQuickItem *dialog)
{
    for (qsizetype i = 0; i < m_modals.size(); ++i)
        if (m_modals[i].dialog == dialog)
            return dropModal(i);
}

void Navigator::dropModal(qsizetype index)
{
    const Modal closing = m_modals.takeAt(index);
    if (closing.dialog) {
        // A closed dialog can be opened again, and openModal() would then add a second handler to
        // this one.
        disconnect(closing.dialog, &QObject::destroyed, this, nullptr);
        closing.dialog->setVisible(false);
        if (closing.homeParent)
            closing.dialog->setParentItem(closing.homeParent);
    }
    updateTrap();
    // After the removal, index names the dialog that was just above: closing B in A, B, C leaves C
    // at 1. If C would have returned the focus into B, it takes over B's own target instead.
    if (index < m_modals.size()) {
        // A dialog above the closed one returns to where the closed one would have.
        Modal &above = m_modals[index];
        if (!above.returnFocus || (closing.dialog && isInside(above.returnFocus, closing.dialog)))
            above.returnFocus = closing.returnFocus;
    } else if (modal()) {
        QQuickItem *target = closing.returnFocus;
        // The saved item is used only if it lies in the dialog now on top; otherwise the focus
        // would land beneath that dialog.
        if (target && isInside(target, m_modals.last().dialog))
            giveFocus(target);
        else if (m_modals.last().dialog)
            m_modals.last().dialog->forceActiveFocus(Qt::PopupFocusReason);
    } else {
        giveFocus(closing.returnFocus);
    }
    emit modalChanged();
}

void Navigator::updateTrap()
{
    FocusNavigator::instance()->setTrap(modal() ? m_modals.last().dialog.data() : nullptr);
}

void Navigator::giveFocus(QQuickItem *item)
{
    // An item taken out of its window cannot hold the active focus, so it is treated like one that
    // has gone.
    if (item && item->window())
        FocusNavigator::instance()->focusTile(item);
    else
        focusKeyRoot();
}

void Navigator::focusKeyRoot()
{
    if (m_keyRoot)
        m_keyRoot->forceActiveFocus(Qt::OtherFocusReason);
}

QQuickItem *Navigator::topScreen() const
{
    return m_routes.isEmpty() ? nullptr : m_routes.last().screen.data();
}

QQuickItem *Navigator::focusScope() const
{
    if (modal() && m_modals.last().dialog)
        return m_modals.last().dialog;
    return topScreen();
}

QQuickItem *Navigator::activeFocusItem() const
{
    QQuickWindow *window = m_keyRoot ? m_keyRoot->window() : nullptr;
    return window ? window->activeFocusItem() : nullptr;
}

} // namespace orvanta
