#pragma once

#include "app/DashboardContent.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

class QQmlEngine;

namespace corvel {

class DashboardEnvironment;

// The dashboard window "Corvel Focus": made on first use, its content (and the content's
// models) destroyed when it closes, made again on the next open.
class DashboardWindowHost : public QObject {
    Q_OBJECT
public:
    DashboardWindowHost(DashboardEnvironment& environment, QQmlEngine& engine, QObject* parent = nullptr);
    ~DashboardWindowHost() override;

    // Creates the window when there is none, then shows, raises and activates it.
    void show();
    QQuickWindow* window() const { return m_window; }
    DashboardContent* content() const { return m_content; }

Q_SIGNALS:
    void opened();
    // The window's first frame is up: what a start can do after it waits for this.
    void drawn();
    void closed();

private:
    void create();
    void destroyContent();

    DashboardEnvironment& m_environment;
    QQmlEngine& m_engine;
    QPointer<QQuickWindow> m_window;
    QPointer<DashboardContent> m_content;
};

} // namespace corvel
