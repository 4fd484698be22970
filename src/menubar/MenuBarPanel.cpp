#include "menubar/MenuBarPanel.h"

#include "core/Task.h"
#include "menubar/MenuBarViewModel.h"
#include "ui/QmlModule.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>

#include <algorithm>

namespace corvel {

namespace {

constexpr int edgeGap = 6;

QScreen* screenFor(const QRect& anchor)
{
    if (anchor.isValid()) {
        if (auto* screen = QGuiApplication::screenAt(anchor.center())) return screen;
    }
    if (auto* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

QPoint menuBarPanelOrigin(const QRect& anchor, const QRect& area, const QSize& size)
{
    const auto clampInto = [&](QPoint at) {
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
        return at;
    };
    if (!anchor.isValid() || anchor.isEmpty())
        return clampInto({area.right() + 1 - size.width() - edgeGap, area.top() + edgeGap});
    const int x = anchor.center().x() - size.width() / 2;
    const bool iconBelowMiddle = anchor.center().y() > area.center().y();
    const int y = iconBelowMiddle ? anchor.top() - edgeGap - size.height() : anchor.bottom() + 1 + edgeGap;
    return clampInto({x, y});
}

MenuBarPanel::MenuBarPanel(std::unique_ptr<MenuBarViewModel> model, QQmlEngine& engine, QObject* parent)
    : QObject(parent)
    , m_model(std::move(model))
    , m_engine(engine)
{
}

MenuBarPanel::~MenuBarPanel()
{
    if (m_model) m_model->setHostWindow(nullptr);
    delete m_window.data();
}

bool MenuBarPanel::ensureWindow()
{
    if (m_window) return true;
    QQmlComponent component(&m_engine, qmlUrl(QStringLiteral("menubar/MenuBarPanelWindow.qml")));
    QObject* object = component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(m_model.get())}});
    m_window = qobject_cast<QQuickWindow*>(object);
    if (!m_window) {
        qWarning("tray panel: %s", qPrintable(component.errorString()));
        delete object;
        return false;
    }
    QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) m_sinceHidden.start();
    });
    m_model->setHostWindow(m_window);
    return true;
}

void MenuBarPanel::show(const QRect& anchor)
{
    if (!ensureWindow()) return;
    if (auto* screen = screenFor(anchor)) {
        const QSize size(m_window->width(), std::max(m_window->height(), 1));
        m_window->setPosition(menuBarPanelOrigin(anchor, screen->availableGeometry(), size));
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    // Where the window manager keeps the focus elsewhere, the showing still refreshes.
    spawn(m_model->refreshPanel());
}

void MenuBarPanel::toggle(const QRect& anchor)
{
    if (isShown()) {
        hide();
        return;
    }
    // The click that took the focus away already closed it.
    if (m_sinceHidden.isValid() && m_sinceHidden.elapsed() < reopenGuardMs) return;
    show(anchor);
}

void MenuBarPanel::hide()
{
    if (m_window) m_window->hide();
}

} // namespace corvel
