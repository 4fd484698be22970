#include "core/RefreshCue.h"

#include <QGuiApplication>

namespace corvel {

RefreshCue::RefreshCue(QObject* parent, int periodMs)
    : QObject(parent)
{
    m_period.setInterval(periodMs);
    connect(&m_period, &QTimer::timeout, this, &RefreshCue::due);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) return;
            m_period.start();
            Q_EMIT due();
        });
    }
    m_period.start();
}

} // namespace corvel
