#pragma once

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace corvel::test {

// What an input method sends to the field with the keyboard while Korean is typed: `committed`
// joins the text, `composing` stays as the syllable in composition (pre-edit) at the cursor.
// ("", "회"), then ("회", "의"), then ("의", "") types 회의 and commits its last syllable.
inline void sendInputMethod(QQuickWindow& window, const QString& committed, const QString& composing)
{
    QObject* target = window.activeFocusItem();
    if (!target) target = &window;
    QList<QInputMethodEvent::Attribute> attributes;
    if (!composing.isEmpty())
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(composing.size()), 1);
    QInputMethodEvent event(composing, attributes);
    event.setCommitString(committed);
    QCoreApplication::sendEvent(target, &event);
}

// A key as the platform delivers it: first offered to the field with the keyboard as a possible
// shortcut (answers whether the field claimed it), then pressed and let go through the window.
inline bool pressKey(QQuickWindow& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers);
    shortcut.ignore();
    if (QObject* focus = window.activeFocusItem()) QCoreApplication::sendEvent(focus, &shortcut);
    for (const QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
        QKeyEvent event(type, key, modifiers);
        QCoreApplication::sendEvent(&window, &event);
    }
    return shortcut.isAccepted();
}

} // namespace corvel::test
