#include "menubar/QuickAddPanel.h"

#include "backend/FocusSessionState.h"
#include "core/NotificationCenter.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "platform/GlobalShortcut.h"
#include "ui/QmlModule.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace corvel {

QPoint quickAddPanelOrigin(const QRect& screen, const QSize& size)
{
    const int x = screen.left() + (screen.width() - size.width()) / 2;
    const int lowerEdge = screen.top() + int(std::lround(screen.height() * QuickAddPanel::lowerEdgeShare));
    const int y = lowerEdge - size.height();
    return {std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())),
            std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()))};
}

QuickAddPanel::QuickAddPanel(MenuBarFocusViewModel& focus, const FocusSessionState& session, bool& pendingRequest,
                             std::function<QQmlEngine&()> engine, std::unique_ptr<GlobalShortcut> shortcut,
                             QObject* parent)
    : QObject(parent)
    , m_focus(focus)
    , m_session(session)
    , m_pendingRequest(pendingRequest)
    , m_engine(std::move(engine))
    , m_shortcut(std::move(shortcut))
{
    if (m_shortcut) connect(m_shortcut.get(), &GlobalShortcut::activated, this, &QuickAddPanel::show);
}

QuickAddPanel::~QuickAddPanel()
{
    if (m_shortcut) m_shortcut->release();
    delete m_window.data();
}

void QuickAddPanel::start()
{
    if (m_started) return;
    m_started = true;
    NotificationCenter::instance().observe(Notifications::openQuickAdd, this, [this](const QVariant&) { show(); });
    if (m_shortcut) {
        if (m_shortcut->grab() == GlobalShortcut::Outcome::Taken) {
            m_shortcutTaken = true;
            Q_EMIT shortcutTakenChanged();
        }
        // The grab ends with the program, not with the X server's memory of it.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_shortcut.get(), &GlobalShortcut::release);
    }
    if (m_pendingRequest) show();
}

void QuickAddPanel::show()
{
    m_pendingRequest = false;
    // Window managers bring an activated window forward.
    if (isShown()) {
        m_window->requestActivate();
        return;
    }
    // Hidden by a click elsewhere: the same window with what was typed, if the sign-in state
    // still matches; otherwise a fresh one.
    if (m_window && m_window->property("isSignedIn").toBool() == m_session.isSignedIn()) {
        place();
        m_window->show();
        m_window->requestActivate();
        return;
    }
    delete m_window.data();
    QQmlComponent component(&m_engine(), qmlUrl(QStringLiteral("menubar/QuickAddPanelWindow.qml")));
    QObject* object = component.createWithInitialProperties(
        {{QStringLiteral("panel"), QVariant::fromValue(this)}, {QStringLiteral("isSignedIn"), m_session.isSignedIn()}});
    m_window = qobject_cast<QQuickWindow*>(object);
    if (!m_window) {
        qWarning("quick add: %s", qPrintable(component.errorString()));
        delete object;
        return;
    }
    QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
    // The focus went to another window: the panel steps aside as the tray panel does. Looked at
    // again a moment later: the X server takes the focus away for as long as the global key's
    // grab lasts, and gives it back.
    connect(m_window, &QWindow::activeChanged, this, [this] {
        if (!m_window || m_window->isActive()) return;
        QTimer::singleShot(focusSettleMs, m_window, [this] {
            if (m_window && !m_window->isActive() && m_window->isVisible()) hide();
        });
    });
    place();
    m_window->show();
    m_window->requestActivate();
}

void QuickAddPanel::place()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) m_window->setPosition(quickAddPanelOrigin(screen->geometry(), m_window->size()));
}

void QuickAddPanel::hide()
{
    if (m_window) m_window->hide();
}

void QuickAddPanel::close()
{
    if (!m_window) return;
    m_window->close();
    m_window->deleteLater();
    m_window = nullptr;
}

} // namespace corvel
