#include "app/DashboardWindowHost.h"

#include "app/DashboardContent.h"
#include "app/DashboardEnvironment.h"
#include "app/DockPresence.h"
#include "app/MenuBarIcon.h"
#include "ui/QmlModule.h"
#include "ui/ThemeColor.h"

#include <QIcon>
#include <QQmlComponent>
#include <QQmlEngine>

namespace corvel {

DashboardWindowHost::DashboardWindowHost(DashboardEnvironment& environment, QQmlEngine& engine, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_engine(engine)
{
}

DashboardWindowHost::~DashboardWindowHost()
{
    destroyContent();
}

void DashboardWindowHost::show()
{
    if (!m_window) create();
    if (!m_window) return;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void DashboardWindowHost::create()
{
    auto* content = new DashboardContent(m_environment);
    QQmlComponent component(&m_engine, qmlUrl(QStringLiteral("app/DashboardWindow.qml")));
    QObject* object = component.createWithInitialProperties({ { QStringLiteral("content"), QVariant::fromValue(content) } });
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        qWarning("dashboard window: %s", qPrintable(component.errorString()));
        delete object;
        delete content;
        return;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    content->setParent(window);
    m_window = window;
    m_content = content;
    // The icon's sizes, drawn from its SVG for the window manager, and the update check are no
    // part of the wait for the window: they follow its first frame.
    connect(
        m_window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (!m_window) return;
            m_window->setIcon(QIcon(appIconPath(ThemeColor::instance().isDark())));
            m_content->drawn();
            Q_EMIT drawn();
        },
        Qt::SingleShotConnection);
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible) return;
        destroyContent();
        DockPresence::windowClosed();
        Q_EMIT closed();
    });
    content->appear();
    Q_EMIT opened();
}

void DashboardWindowHost::destroyContent()
{
    if (!m_window) return;
    QQuickWindow* window = m_window;
    m_window = nullptr;
    m_content = nullptr;
    window->disconnect(this);
    // The app rests in the tray some 6 MB smaller than with the closed window kept.
    releaseClosedWindow(window, m_engine);
}

} // namespace corvel
