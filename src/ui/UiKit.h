#pragma once

#include <QFont>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace corvel {

// The kit's stateless helpers for QML ("Kit" there): fonts, button metrics, texts of the
// header and badges, and the digit runs that give equal-width digits.
class UiKit : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Kit)
    QML_SINGLETON

public:
    static UiKit& instance();
    static UiKit* create(QQmlEngine*, QJSEngine*);

    // `weight` is a Font weight (Font.Medium, …); `size` in pixels, halves allowed.
    Q_INVOKABLE QFont font(qreal size, int weight = 400) const;
    // { minHeight, horizontalPadding, fontSize } of a ControlSize.
    Q_INVOKABLE QVariantMap buttonMetrics(int controlSize) const;
    Q_INVOKABLE QString headerDateText(const QDateTime& instant) const;
    Q_INVOKABLE QString makeNowText(const QString& detail) const;
    // Empty when the raw urgency has no badge.
    Q_INVOKABLE QString urgencyLabel(const QString& rawUrgency) const;
    Q_INVOKABLE QColor urgencyColor(const QString& rawUrgency, bool dark) const;
    // The text cut into single ASCII digits and the runs between them, for a layout that
    // gives every digit the same cell width.
    Q_INVOKABLE QStringList digitRuns(const QString& text) const;
    Q_INVOKABLE bool isDigit(const QString& run) const;
    // The Korean-time calendar parts of an instant: { year, month (1–12), day, hour, minute },
    // so a view can show a day without handing it to the machine's zone.
    Q_INVOKABLE QVariantMap kstParts(const QDateTime& instant) const;
    // A shortcut as a menu row hints it ("Ctrl+Shift+N"): from a text, a standard key or a
    // key sequence; empty for none.
    Q_INVOKABLE QString shortcutText(const QVariant& shortcut) const;
    // A calendar day as a day field shows it: "2026년 12월 13일 (일)".
    Q_INVOKABLE QString dayText(int year, int month, int day) const;
    // The particle of `pair` ("을/를", "이/가", "과/와", "으로/로", …) that follows `word`, which
    // a name from data needs: `name + Kit.particle(name, "을/를")`.
    Q_INVOKABLE QString particle(const QString& word, const QString& pair) const;
    // Whether the text holds a line break, and the text with each break (and the blanks around
    // it) as one space: one-line fields fold a pasted paragraph with them.
    Q_INVOKABLE bool hasLineBreak(const QString& text) const;
    Q_INVOKABLE QString withoutLineBreaks(const QString& text) const;

private:
    UiKit() = default;
};

} // namespace corvel
