#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

namespace corvel {

// Korean is typed through an input method that keeps the last syllable composing (pre-edit)
// until it is committed. Set on a text field, this keeps Return and Escape from acting on the
// field's text while a syllable composes: Return asks the input method to commit and reaches the
// field (and whatever listens above it) only once the syllable is in the text; Escape drops the
// composition and goes no further, so the sheet around the field stays open. Leaving the field
// keeps the syllable it shows. Keys pressed with nothing composing pass untouched.
//
// With latinOnly the field takes the keys as the keyboard types them, past any input method: an
// e-mail address typed while the window's input method is in Hangul comes out Latin.
class CompositionGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(bool latinOnly READ latinOnly WRITE setLatinOnly NOTIFY latinOnlyChanged)

public:
    explicit CompositionGuard(QObject* parent = nullptr);
    ~CompositionGuard() override;

    QQuickItem* field() const { return m_field; }
    void setField(QQuickItem* field);
    bool latinOnly() const { return m_latinOnly; }
    void setLatinOnly(bool latinOnly);

    // The field's text still composing.
    bool isComposing() const;

Q_SIGNALS:
    void fieldChanged();
    void latinOnlyChanged();
    // The syllable the field showed went into its text as the field lost the keyboard (a click
    // on a button, say): an edit of the user's, made when the field no longer has the focus.
    void committedOnLeave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isReturn(const QKeyEvent& event);
    void releaseHeldKey();
    void commitLeftComposing();
    void hideCaretUnlessFocused();
    void applyLatinOnly();

    QPointer<QQuickItem> m_field;
    std::unique_ptr<QKeyEvent> m_heldReturn;
    bool m_latinOnly = false;
    // The field lost the keyboard with a syllable composing, not yet committed.
    bool m_leftComposing = false;
    QMetaObject::Connection m_afterMove;
};

} // namespace corvel
