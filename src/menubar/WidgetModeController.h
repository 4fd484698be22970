#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRect>
#include <QTimer>

#include <functional>

Q_MOC_INCLUDE("menubar/MenuBarFocusViewModel.h")

namespace corvel {

class Clock;
class CollectorService;
class MenuBarFocusViewModel;

// The floating widget-mode window: what the collector sees now and the focus list, on top of
// every window and on every desktop, shrinkable to a one-line bar. One controller per run,
// made on first use; it opens a fresh window each time and closes it on the second toggle.
class WidgetModeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One controller, made by the environment")
    Q_PROPERTY(corvel::MenuBarFocusViewModel* focus READ focusObject CONSTANT)
    Q_PROPERTY(bool showsNow READ showsNow NOTIFY changed)
    // The activity's name: away, else a non-empty title, else the app.
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    // The full layout's: a live label that ended at most 600 s ago wins.
    Q_PROPERTY(QString liveHeadline READ liveHeadline NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed)
    Q_PROPERTY(QString detailText READ detailText NOTIFY changed)
    Q_PROPERTY(QColor activityColor READ activityColor NOTIFY changed)
    // True once the user resized this window: it stops fitting itself to its content.
    Q_PROPERTY(bool userResized READ userResized NOTIFY changed)

public:
    static constexpr QSize defaultSize{300, 400};
    static constexpr QSize minimumSize{260, 56};
    static constexpr QSize maximumSize{400, 800};
    // Up to this content height the window shows the one-line bar.
    static constexpr int compactHeight = 80;

    WidgetModeController(CollectorService& collector, MenuBarFocusViewModel& focus, const Clock& clock,
                         std::function<QQmlEngine&()> engine, QObject* parent = nullptr);
    ~WidgetModeController() override;

    Q_INVOKABLE void toggle();
    void show();
    // The close dot.
    Q_INVOKABLE void closePanel();
    // "큰 창으로": closes and asks for the dashboard.
    Q_INVOKABLE void switchToMainWindow();
    // Starts moving or resizing the window with the pointer (the window has no frame).
    Q_INVOKABLE void startMove();
    Q_INVOKABLE void startResize();
    // Opens the list whatever the last load; its own guard decides whether anything is fetched.
    Q_INVOKABLE void reloadFocus();

    QQuickWindow* window() const { return m_window; }
    bool isShown() const { return m_window && m_window->isVisible(); }

    bool showsNow() const;
    QString headline() const;
    QString liveHeadline() const;
    QString elapsedText() const;
    QString detailText() const;
    QColor activityColor() const;
    bool userResized() const { return m_userResized; }
    // Where the desktop widgets sit, so the window opens beside them rather than over one.
    void setPlacedWidgets(std::function<QList<QRect>()> frames) { m_placedWidgets = std::move(frames); }

Q_SIGNALS:
    void changed();

private:
    MenuBarFocusViewModel* focusObject() const { return &m_focus; }

    CollectorService& m_collector;
    MenuBarFocusViewModel& m_focus;
    const Clock& m_clock;
    std::function<QQmlEngine&()> m_engine;
    QPointer<QQuickWindow> m_window;
    bool m_userResized = false;
    std::function<QList<QRect>()> m_placedWidgets;
    // The elapsed text moves on while the window shows.
    QTimer m_tick;
};

// Top-left of the window in the available area of a screen (top-down): 330 from the right
// edge, at the top.
QPoint widgetModeOrigin(const QRect& available);
// The same corner, moved left past the desktop widgets placed there (their frames in
// `placedWidgets`) so the window never covers one; back at the corner when no room is left.
QPoint widgetModeOrigin(const QRect& available, QSize size, const QList<QRect>& placedWidgets);

} // namespace corvel
