#include "ui/CompositionGuard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QQuickWindow>

namespace corvel {

CompositionGuard::CompositionGuard(QObject* parent) : QObject(parent) { }

CompositionGuard::~CompositionGuard()
{
    if (m_field) m_field->removeEventFilter(this);
}

void CompositionGuard::setField(QQuickItem* field)
{
    if (m_field == field) return;
    if (m_field) m_field->removeEventFilter(this);
    m_heldReturn.reset();
    m_field = field;
    if (m_field) m_field->installEventFilter(this);
    if (m_latinOnly) applyLatinOnly();
    Q_EMIT fieldChanged();
}

void CompositionGuard::setLatinOnly(bool latinOnly)
{
    if (m_latinOnly == latinOnly) return;
    m_latinOnly = latinOnly;
    applyLatinOnly();
    Q_EMIT latinOnlyChanged();
}

void CompositionGuard::applyLatinOnly()
{
    if (!m_field) return;
    // A field that takes no input method gets the keys themselves, as the keyboard layout reads
    // them. (A read-only field takes none either way.)
    m_field->setFlag(QQuickItem::ItemAcceptsInputMethod, !m_latinOnly && !m_field->property("readOnly").toBool());
    if (m_field->hasActiveFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

bool CompositionGuard::isComposing() const
{
    return m_field && !m_field->property("preeditText").toString().isEmpty();
}

bool CompositionGuard::isReturn(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool CompositionGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Claimed while composing, so no window or sheet shortcut acts on these keys first.
        auto* key = static_cast<QKeyEvent*>(event);
        if (isComposing() && (isReturn(*key) || key->key() == Qt::Key_Escape)) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isComposing()) return false;
        if (key->key() == Qt::Key_Escape) {
            QGuiApplication::inputMethod()->reset();
            // Not every input method tells the field that its composition is gone.
            if (isComposing()) {
                QInputMethodEvent cleared;
                QCoreApplication::sendEvent(m_field, &cleared);
            }
            return true;
        }
        if (!isReturn(*key)) return false;
        m_heldReturn = std::make_unique<QKeyEvent>(QEvent::KeyPress, key->key(), key->modifiers(), key->text(),
                                                   key->isAutoRepeat(), ushort(key->count()));
        // Most input methods commit right here; the others send their commit later.
        QGuiApplication::inputMethod()->commit();
        if (!isComposing()) releaseHeldKey();
        return true;
    }
    case QEvent::InputMethod:
        // The commit is applied after this filter: the key follows once the field has it.
        if (m_heldReturn) QMetaObject::invokeMethod(this, &CompositionGuard::releaseHeldKey, Qt::QueuedConnection);
        return false;
    case QEvent::FocusOut:
        m_heldReturn.reset();
        // What the field shows is what it keeps: a syllable the input method did not commit on
        // the way out (a click on "로그인" with one composing) is committed here and forgotten
        // by the input method.
        if (isComposing()) {
            QInputMethodEvent commit;
            commit.setCommitString(m_field->property("preeditText").toString());
            QCoreApplication::sendEvent(m_field, &commit);
            QGuiApplication::inputMethod()->reset();
            Q_EMIT committedOnLeave();
        }
        return false;
    default:
        return false;
    }
}

void CompositionGuard::releaseHeldKey()
{
    if (!m_heldReturn || !m_field || isComposing()) return;
    const std::unique_ptr<QKeyEvent> key = std::move(m_heldReturn);
    // Through the window, as the key came: it reaches the field and then the items above it.
    if (QQuickWindow* window = m_field->window(); window && m_field->hasActiveFocus())
        QCoreApplication::sendEvent(window, key.get());
}

} // namespace corvel
