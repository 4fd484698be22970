#include "ui/UiKit.h"

#include "core/Blanks.h"
#include "core/KoreanParticles.h"
#include "ui/ButtonMetrics.h"
#include "ui/FocusRowBadges.h"
#include "ui/HeaderDate.h"
#include "ui/PretendardFont.h"

#include <QKeySequence>

#include <algorithm>

namespace corvel {

UiKit& UiKit::instance()
{
    static UiKit* kit = new UiKit; // lives as long as the process
    return *kit;
}

UiKit* UiKit::create(QQmlEngine*, QJSEngine*)
{
    UiKit* kit = &instance();
    QJSEngine::setObjectOwnership(kit, QJSEngine::CppOwnership);
    return kit;
}

QFont UiKit::font(qreal size, int weight) const
{
    return pretendardFont(size, QFont::Weight(weight));
}

QVariantMap UiKit::buttonMetrics(int controlSize) const
{
    const ButtonMetrics m = corvel::buttonMetrics(controlSize);
    return {{QStringLiteral("minHeight"), m.minHeight},
            {QStringLiteral("horizontalPadding"), m.horizontalPadding},
            {QStringLiteral("fontSize"), m.fontSize}};
}

QString UiKit::shortcutText(const QVariant& shortcut) const
{
    QKeySequence sequence;
    if (shortcut.typeId() == QMetaType::QKeySequence) sequence = shortcut.value<QKeySequence>();
    else if (shortcut.typeId() == QMetaType::QString) sequence = QKeySequence(shortcut.toString());
    else if (shortcut.canConvert<int>() && shortcut.toInt() != 0)
        sequence = QKeySequence(QKeySequence::StandardKey(shortcut.toInt()));
    return sequence.toString(QKeySequence::NativeText);
}

QString UiKit::headerDateText(const QDateTime& instant) const
{
    return headerDateFormatter().format(instant);
}

QString UiKit::makeNowText(const QString& detail) const
{
    return FocusRowBadges::makeNowText(detail);
}

QString UiKit::urgencyLabel(const QString& rawUrgency) const
{
    return FocusRowBadges::urgencyLabel(rawUrgency).value_or(QString());
}

QColor UiKit::urgencyColor(const QString& rawUrgency, bool dark) const
{
    return FocusRowBadges::urgencyColor(rawUrgency, dark ? Appearance::Dark : Appearance::Light)
        .value_or(QColor(Qt::transparent));
}

QStringList UiKit::digitRuns(const QString& text) const
{
    QStringList runs;
    QString run;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            if (!run.isEmpty()) runs.append(std::exchange(run, QString()));
            runs.append(QString(c));
        } else {
            run.append(c);
        }
    }
    if (!run.isEmpty()) runs.append(run);
    return runs;
}

bool UiKit::isDigit(const QString& run) const
{
    return run.size() == 1 && run[0] >= u'0' && run[0] <= u'9';
}

} // namespace corvel

namespace corvel {

QVariantMap UiKit::kstParts(const QDateTime& instant) const
{
    const QDateTime local = instant.toTimeZone(kstTimeZone());
    return {{QStringLiteral("year"), local.date().year()},
            {QStringLiteral("month"), local.date().month()},
            {QStringLiteral("day"), local.date().day()},
            {QStringLiteral("hour"), local.time().hour()},
            {QStringLiteral("minute"), local.time().minute()}};
}

QString UiKit::dayText(int year, int month, int day) const
{
    const QDate date(year, month, day);
    if (!date.isValid()) return {};
    return QLocale(QStringLiteral("ko_KR")).toString(date, QStringLiteral("yyyy년 M월 d일 (ddd)"));
}

QString UiKit::particle(const QString& word, const QString& pair) const
{
    return corvel::particle(word, pair);
}

bool UiKit::hasLineBreak(const QString& text) const
{
    return std::any_of(text.begin(), text.end(), isLineBreak);
}

QString UiKit::withoutLineBreaks(const QString& text) const
{
    return corvel::withoutLineBreaks(text);
}

} // namespace corvel
