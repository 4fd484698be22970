#include "menubar/WidgetModeController.h"

#include "collect/CollectorService.h"
#include "core/Clock.h"
#include "core/Color.h"
#include "core/NotificationCenter.h"
#include "core/Task.h"
#include "menubar/MenuBarCurrentWork.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "menubar/MenuBarViewModel.h"
#include "platform/WindowHints.h"
#include "ui/QmlModule.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QScreen>

namespace corvel {

QPoint widgetModeOrigin(const QRect& available)
{
    return {std::max(available.left(), available.right() + 1 - 330), available.top()};
}

QPoint widgetModeOrigin(const QRect& available, QSize size, const QList<QRect>& placedWidgets)
{
    constexpr int gap = 12;
    const QPoint corner = widgetModeOrigin(available);
    QRect frame(corner, size);
    // Each step clears at least one widget, so this ends within as many steps as there are.
    for (qsizetype step = 0; step <= placedWidgets.size(); ++step) {
        int left = frame.left();
        for (const QRect& widget : placedWidgets) {
            if (widget.intersects(frame)) left = std::min(left, widget.left() - gap - size.width());
        }
        if (left == frame.left()) return frame.topLeft();
        if (left < available.left()) break;
        frame.moveLeft(left);
    }
    return corner;
}

WidgetModeController::WidgetModeController(CollectorService& collector, MenuBarFocusViewModel& focus,
                                           const Clock& clock, std::function<QQmlEngine&()> engine, QObject* parent)
    : QObject(parent)
    , m_collector(collector)
    , m_focus(focus)
    , m_clock(clock)
    , m_engine(std::move(engine))
{
    for (auto signal : {&CollectorService::isPausedChanged, &CollectorService::nowActivityChanged,
                        &CollectorService::liveActivityChanged})
        connect(&m_collector, signal, this, &WidgetModeController::changed);
    m_tick.setInterval(30'000);
    connect(&m_tick, &QTimer::timeout, this, &WidgetModeController::changed);
}

WidgetModeController::~WidgetModeController()
{
    delete m_window.data();
}

void WidgetModeController::toggle()
{
    if (isShown()) {
        closePanel();
        return;
    }
    show();
}

void WidgetModeController::show()
{
    delete m_window.data();
    m_userResized = false;
    QQmlComponent component(&m_engine(), qmlUrl(QStringLiteral("menubar/WidgetModeWindow.qml")));
    QObject* object = component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(this)}});
    m_window = qobject_cast<QQuickWindow*>(object);
    if (!m_window) {
        qWarning("widget mode: %s", qPrintable(component.errorString()));
        delete object;
        return;
    }
    QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
    m_window->resize(defaultSize);
    m_window->setMinimumSize(minimumSize);
    m_window->setMaximumSize(maximumSize);
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) m_window->setPosition(widgetModeOrigin(screen->availableGeometry(), defaultSize, m_placedWidgets ? m_placedWidgets() : QList<QRect>{}));
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible) m_tick.start();
        else m_tick.stop();
    });
    m_window->show();
    WindowHints::system().showOnAllDesktops(*m_window);
    Q_EMIT changed();
}

void WidgetModeController::closePanel()
{
    if (!m_window) return;
    m_window->close();
    m_window->deleteLater();
    m_window = nullptr;
    m_tick.stop();
}

void WidgetModeController::switchToMainWindow()
{
    closePanel();
    NotificationCenter::instance().post(Notifications::openDashboard);
}

void WidgetModeController::startMove()
{
    if (m_window) m_window->startSystemMove();
}

void WidgetModeController::startResize()
{
    if (!m_window) return;
    if (!m_userResized) {
        m_userResized = true;
        Q_EMIT changed();
    }
    m_window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
}

void WidgetModeController::reloadFocus()
{
    spawn(m_focus.reloadIfStale(m_clock.now()));
}

bool WidgetModeController::showsNow() const
{
    return !m_collector.isPaused() && m_collector.nowActivity().has_value();
}

QString WidgetModeController::headline() const
{
    return menuBarNowActivityKey(m_collector.nowActivity()).value_or(QString());
}

QString WidgetModeController::liveHeadline() const
{
    const auto& live = m_collector.liveActivity();
    if (MenuBarCurrentWork::isLiveFresh(live, m_clock.now())) return live->summary;
    return headline();
}

QString WidgetModeController::elapsedText() const
{
    const auto& activity = m_collector.nowActivity();
    return activity ? activity->elapsedText(m_clock.now()) : QString();
}

QString WidgetModeController::detailText() const
{
    const auto& activity = m_collector.nowActivity();
    return activity ? activity->detailText() : QString();
}

QColor WidgetModeController::activityColor() const
{
    const auto& activity = m_collector.nowActivity();
    auto rgb = activity ? parseHexRGB(activity->colorHex) : std::nullopt;
    if (!rgb) rgb = parseHexRGB(defaultProjectColorHex);
    if (!rgb) return QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    return QColor::fromRgbF(float(rgb->red), float(rgb->green), float(rgb->blue));
}

} // namespace corvel
