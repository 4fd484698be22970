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
    m_leftComposing = false;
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
    case QEvent::InputMethod: {
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (m_leftComposing && !input->commitString().isEmpty()) {
            // The input method committing the syllable as the keyboard moves on (fcitx5 does,
            // to the field it was composed in): applied now, so the edit is reported before
            // anything the click goes on to do.
            m_leftComposing = false;
            static_cast<QObject*>(m_field)->event(event);
            hideCaretUnlessFocused();
            Q_EMIT committedOnLeave();
            return true;
        }
        // The commit is applied after this filter: the key follows once the field has it.
        if (m_heldReturn) QMetaObject::invokeMethod(this, &CompositionGuard::releaseHeldKey, Qt::QueuedConnection);
        return false;
    }
    case QEvent::FocusIn:
        m_leftComposing = false;
        return false;
    case QEvent::FocusOut:
        m_heldReturn.reset();
        // What the field shows is what it keeps. The input method commits the syllable as the
        // focus moves on, or not at all; once the move is done, what is still composing is
        // committed here. Not earlier: told to forget it now, fcitx5 hands its copy of the
        // syllable to the field that takes the keyboard.
        if (isComposing()) {
            m_leftComposing = true;
            // The application hears of the move after the input method; a move within a window
            // that is not the focused one reaches neither, hence the queued call too.
            QObject::disconnect(m_afterMove);
            m_afterMove = connect(qGuiApp, &QGuiApplication::focusObjectChanged, this,
                                  &CompositionGuard::commitLeftComposing);
            QMetaObject::invokeMethod(this, &CompositionGuard::commitLeftComposing, Qt::QueuedConnection);
        }
        return false;
    default:
        return false;
    }
}

void CompositionGuard::commitLeftComposing()
{
    QObject::disconnect(m_afterMove);
    if (!m_leftComposing || !m_field) return;
    m_leftComposing = false;
    if (!isComposing()) return;
    QInputMethodEvent commit;
    commit.setCommitString(m_field->property("preeditText").toString());
    QCoreApplication::sendEvent(m_field, &commit);
    hideCaretUnlessFocused();
    // The input method that kept it composing forgets it.
    if (!m_field->hasActiveFocus()) QGuiApplication::inputMethod()->reset();
    Q_EMIT committedOnLeave();
}

void CompositionGuard::hideCaretUnlessFocused()
{
    // A field shows its caret again whenever an input method's event reaches it, with the
    // keyboard or not; the one caret on screen belongs to the field that has the keyboard.
    if (m_field && !m_field->hasActiveFocus()) m_field->setProperty("cursorVisible", false);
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
