#pragma once

#include "ui/AdaptiveColor.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace corvel {
class FixedAppearanceSource;
}

namespace corvel::test {

// Loads QML files of the CorvelFocus module into an offscreen window, the way a view test
// needs them: fonts registered, software rendering, a fixed appearance, and every QML warning
// recorded (a view test asserts warnings() is empty). When CORVEL_SCREENSHOT_DIR is set,
// screenshot(name) saves <dir>/<name>-light.png or -dark.png.
class QmlScene {
public:
    explicit QmlScene(Appearance appearance = Appearance::Light, QSize windowSize = {480, 320});
    ~QmlScene();
    QmlScene(const QmlScene&) = delete;
    QmlScene& operator=(const QmlScene&) = delete;

    QQmlEngine& engine() { return *m_engine; }
    QQuickWindow& window() { return *m_window; }

    // Creates the file at `pathUnderSrc` (e.g. "ui/EmptyStateView.qml") with these initial
    // properties and places it in the window (anchored to fill it when `fill`). nullptr when it
    // fails to load; the reason is among warnings().
    QQuickItem* load(const QString& pathUnderSrc, const QVariantMap& properties = {}, bool fill = false);
    // Same, from QML text (for a small wrapper that composes kit items).
    QQuickItem* loadText(const QByteArray& qml, const QVariantMap& properties = {}, bool fill = false);

    // A left click at the item's centre, pressed and released through the window.
    void click(QQuickItem& item);
    // One mouse event of the left button at a scene position, sent through the window. Events
    // carry rising time stamps: Qt Quick reads a pointer's speed from them, and events all
    // stamped 0 look infinitely fast, so a press alone would start a drag.
    void mouse(QEvent::Type type, QPointF at);
    // The pointer moved to a scene position with no button held (hover).
    void hover(QPointF at);

    void setAppearance(Appearance appearance);
    // Lets bindings, layouts and animations settle for `ms` of wall time and renders a frame.
    void settle(int ms = 50);
    QImage grab();
    // Saves a PNG when CORVEL_SCREENSHOT_DIR is set; answers the path or empty.
    QString screenshot(const QString& name);

    QStringList warnings() const { return m_warnings; }

private:
    void sendMouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons);
    QQuickItem* place(QObject* object, bool fill);

    std::unique_ptr<FixedAppearanceSource> m_appearance;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QList<QObject*> m_objects;
    QStringList m_warnings;
};

// The item named `name` under `root`, searched through the visual tree (where delegates live,
// unlike the object tree); null when there is none.
QQuickItem* findItem(QQuickItem* root, const QString& name);
// A shown item whose text is `text`, searched the same way (open popups included when `root` is
// the window's content item); null when there is none.
QQuickItem* visibleItemWithText(QQuickItem* root, const QString& text);

// Warnings one per line, for a failed assertion's message.
inline QString joined(const QStringList& lines)
{
    return lines.join(u'\n');
}

} // namespace corvel::test
