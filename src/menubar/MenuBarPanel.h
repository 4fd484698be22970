#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>

#include <memory>

class QQmlEngine;

namespace corvel {

class MenuBarViewModel;

// The tray panel: its model for the whole run and its window, made on the first showing and
// only hidden between showings, so what the panel caches lasts the run.
class MenuBarPanel : public QObject {
    Q_OBJECT
public:
    // A click on the icon just after the panel lost its focus to that very click closes it.
    static constexpr qint64 reopenGuardMs = 300;

    MenuBarPanel(std::unique_ptr<MenuBarViewModel> model, QQmlEngine& engine, QObject* parent = nullptr);
    ~MenuBarPanel() override;

    MenuBarViewModel& model() const { return *m_model; }
    QQuickWindow* window() const { return m_window; }
    bool isShown() const { return m_window && m_window->isVisible(); }

    // Beside the tray icon's rectangle (`anchor`), or at the top right of the pointer's screen
    // when the tray does not say where it is.
    void show(const QRect& anchor);
    void toggle(const QRect& anchor);
    void hide();

private:
    bool ensureWindow();

    std::unique_ptr<MenuBarViewModel> m_model;
    QQmlEngine& m_engine;
    QPointer<QQuickWindow> m_window;
    QElapsedTimer m_sinceHidden;
};

// Where a panel of `size` opens: under (or, for an icon in the lower half, above) the icon's
// rectangle within the screen's available `area`; an empty rectangle means the top right of
// `area`. Always inside `area` when it fits.
QPoint menuBarPanelOrigin(const QRect& anchor, const QRect& area, const QSize& size);

} // namespace corvel
