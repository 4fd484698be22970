#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRect>

#include <functional>
#include <memory>

Q_MOC_INCLUDE("menubar/MenuBarFocusViewModel.h")

namespace corvel {

class FocusSessionState;
class GlobalShortcut;
class MenuBarFocusViewModel;

// The small floating window with one field that adds a focus to-do, reached by Ctrl+Alt+N from
// anywhere (where the display lets us grab the key), the tray menu, the menu command and the
// "corvelfocus://add" link. A click elsewhere hides it as the tray panel hides, keeping what was
// typed for the next showing; an add or Escape closes it. Main thread only; lives for the whole
// run.
class QuickAddPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One panel, made by the environment")
    Q_PROPERTY(corvel::MenuBarFocusViewModel* focus READ focusObject CONSTANT)
    // Another program holds Ctrl+Alt+N: the settings' startup tab says so.
    Q_PROPERTY(bool shortcutTaken READ shortcutTaken NOTIFY shortcutTakenChanged)

public:
    static constexpr int width = 480;
    // The lower edge sits this far down the screen.
    static constexpr double lowerEdgeShare = 0.35;
    // How long a lost focus must stay lost before the panel hides.
    static constexpr int focusSettleMs = 200;

    // `pendingRequest` is the process-wide flag a "corvelfocus://add" link sets; `engine` gives
    // the engine that builds the window. `shortcut` may be none (no X11 display).
    QuickAddPanel(MenuBarFocusViewModel& focus, const FocusSessionState& session, bool& pendingRequest,
                  std::function<QQmlEngine&()> engine, std::unique_ptr<GlobalShortcut> shortcut,
                  QObject* parent = nullptr);
    ~QuickAddPanel() override;

    // Once at start-up: observes "focus.openQuickAdd", grabs the key, and shows the panel at once
    // for a link handled before.
    void start();
    // Opens the panel, shows it again with its text, or brings it forward; never closes it, so
    // typed text stays.
    Q_INVOKABLE void show();
    // Ends the panel with its text (after an add, or Escape).
    Q_INVOKABLE void close();
    // Out of sight with its text, as when the focus went to another window.
    void hide();

    QQuickWindow* window() const { return m_window; }
    bool isShown() const { return m_window && m_window->isVisible(); }
    bool shortcutTaken() const { return m_shortcutTaken; }

Q_SIGNALS:
    void shortcutTakenChanged();

private:
    MenuBarFocusViewModel* focusObject() const { return &m_focus; }
    void place();

    MenuBarFocusViewModel& m_focus;
    const FocusSessionState& m_session;
    bool& m_pendingRequest;
    std::function<QQmlEngine&()> m_engine;
    std::unique_ptr<GlobalShortcut> m_shortcut;
    QPointer<QQuickWindow> m_window;
    bool m_started = false;
    bool m_shortcutTaken = false;
};

// Top-left of a panel of `size` on a screen whose geometry is `screen` (top-down): centred, its
// lower edge at 35 % of the height, kept on the screen.
QPoint quickAddPanelOrigin(const QRect& screen, const QSize& size);

} // namespace corvel
