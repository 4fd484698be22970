#pragma once

#include "widget/exchange/WidgetFiles.h"
#include "widget/extension/HostWidgetActions.h"
#include "widget/extension/WidgetGalleryModel.h"
#include "widget/extension/WidgetPlacement.h"
#include "widget/extension/WidgetTimeline.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvel {

class Clock;
class WindowHints;
class XdgLoginItemBackend;

// The desktop widgets' program: one frameless window per placed widget, all drawn from one
// timeline of the shared folder; the gallery to add them; the placements and the autostart
// record kept as widgets come and go. It writes only its own files and request files.
class WidgetHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the widget host program")
    Q_PROPERTY(corvel::WidgetGalleryModel* gallery READ gallery CONSTANT)

public:
    struct Options {
        std::optional<WidgetFiles> files;
        const Clock* clock = nullptr;
        QQmlEngine* engine = nullptr; // used by every window and kept
        // Instead of `engine`: one is made when a window is to show and deleted once none shows,
        // so a host resting with no window holds no JS heap, compiled views or type caches.
        std::function<std::unique_ptr<QQmlEngine>()> makeEngine;
        std::unique_ptr<XdgLoginItemBackend> autostart; // none: no record is kept
        HostWidgetActions::LinkOpener openLink;
        WindowHints* desktopHints = nullptr; // asked to keep each window below, on every workspace; none: plain windows
    };

    explicit WidgetHost(Options options, QObject* parent = nullptr);
    ~WidgetHost() override;

    // Reads the placements, opens their windows and starts the timeline; the gallery opens when
    // nothing is placed.
    QCoro::Task<void> start();

    Q_INVOKABLE void addWidget(int kind, int family);
    // By value: a caller may pass a placement's own id, which the removal destroys.
    Q_INVOKABLE void removeWidget(QString id);
    void setFamily(const QString& id, WidgetFamily family);
    // The widget's menu: its kind's sizes, "위젯 제거", "위젯 추가…".
    Q_INVOKABLE void showMenu(const QString& id);
    void showGallery();

    const QList<WidgetPlacement>& placements() const { return m_placements; }
    QQuickWindow* window(const QString& id) const;
    QQuickWindow* galleryWindow() const { return m_gallery.get(); }
    WidgetGalleryModel* gallery() { return &m_galleryModel; }
    WidgetTimeline& timeline() { return m_timeline; }
    HostWidgetActions& actions() { return m_actions; }
    // Until placements, the autostart record and presses started so far are written.
    void waitForWrites();

protected:
    // A widget window's mouse: a left drag past the threshold hands the move to the window
    // manager, a right press opens the menu; everything else goes on to the view.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QString id;
        std::unique_ptr<WidgetViewModel> model;
        std::unique_ptr<QQuickWindow> window;
    };
    QQmlEngine& engine();
    void open(const WidgetPlacement& placement);
    void close(const QString& id);
    void releaseEngineWhenIdle();
    void entryChanged();
    void positionsChanged();
    void save();
    QPoint freePosition(QSize size) const;

    std::optional<WidgetFiles> m_files;
    const Clock& m_clock;
    QQmlEngine* m_engine;
    std::function<std::unique_ptr<QQmlEngine>()> m_makeEngine;
    std::unique_ptr<QQmlEngine> m_ownedEngine;
    std::unique_ptr<XdgLoginItemBackend> m_autostart;
    WindowHints* m_desktopHints;
    WidgetTimeline m_timeline;
    HostWidgetActions m_actions;
    WidgetGalleryModel m_galleryModel;
    QList<WidgetPlacement> m_placements;
    std::vector<Placed> m_windows;
    std::unique_ptr<QQuickWindow> m_gallery;
    QTimer m_saveTimer;
    QPointer<QQuickWindow> m_pressed;
    QPointF m_pressedAt;
    QThreadPool m_writer;
};

} // namespace corvel
