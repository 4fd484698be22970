#include "goals/GoalCreateDraft.h"

#include "core/Task.h"
#include "core/UuidText.h"

#include <QPointer>

#include <limits>

namespace corvel {

GoalCreateDraft::GoalCreateDraft(SaveAction onSave, QObject* parent)
    : QObject(parent)
    , m_onSave(std::move(onSave))
{
}

bool GoalCreateDraft::canSave() const { return !trimmedBlanks(m_title).isEmpty() && !m_isSaving; }

void GoalCreateDraft::setTitle(const QString& title)
{
    if (m_isSaving || m_title == title) return;
    m_title = title;
    Q_EMIT changed();
}

void GoalCreateDraft::setTargetText(const QString& text)
{
    if (m_isSaving || m_targetText == text) return;
    m_targetText = text;
    Q_EMIT changed();
}

void GoalCreateDraft::setUnit(const QString& unit)
{
    if (m_isSaving || m_unit == unit) return;
    m_unit = unit;
    Q_EMIT changed();
}

void GoalCreateDraft::setSelectedProjectId(std::optional<QUuid> id)
{
    if (m_isSaving || m_projectId == id) return;
    m_projectId = id;
    Q_EMIT changed();
}

QString GoalCreateDraft::selectedProjectIdText() const { return m_projectId ? canonicalUuidText(*m_projectId) : QString(); }

void GoalCreateDraft::setSelectedProjectIdText(const QString& text) { setSelectedProjectId(parseUuidText(text)); }

QCoro::Task<void> GoalCreateDraft::save()
{
    const QString title = trimmedBlanks(m_title);
    if (title.isEmpty() || m_isSaving) co_return;
    const std::optional<qint64> target = targetValue(m_targetText);
    const QString unitText = trimmedBlanks(m_unit);
    const std::optional<QString> unit = unitText.isEmpty() ? std::nullopt : std::optional<QString>(unitText);
    const std::optional<QUuid> projectId = m_projectId;
    m_isSaving = true;
    m_errorMessage.reset();
    Q_EMIT changed();

    QPointer<GoalCreateDraft> self(this);
    const SaveAction onSave = m_onSave;
    std::optional<QString> message = co_await onSave(title, target, unit, projectId);
    if (!self) co_return;
    m_isSaving = false;
    m_errorMessage = message;
    Q_EMIT changed();
}

void GoalCreateDraft::startSave() { spawn(save()); }

std::optional<qint64> GoalCreateDraft::targetValue(const QString& text)
{
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'))) {
        negative = text[at] == QLatin1Char('-');
        ++at;
    }
    if (at == text.size()) return std::nullopt;
    // Accumulated as a negative number, so the most negative value fits too.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        const int digit = c - u'0';
        if (value < (lowest + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest) return std::nullopt;
        return -value;
    }
    return value;
}

QString GoalCreateDraft::trimmedBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

void GoalCreateDraft::setHasPhone(bool hasPhone)
{
    if (hasPhone == m_hasPhone) return;
    m_hasPhone = hasPhone;
    Q_EMIT changed();
}

void GoalCreateDraft::startEditing(const QString& title, std::optional<double> targetValue,
                                   const std::optional<QString>& unit)
{
    m_isEditing = true;
    m_title = title;
    // A whole target reads back as typed; a fraction (written elsewhere) as its whole part.
    m_targetText = targetValue ? QString::number(qint64(*targetValue)) : QString();
    m_unit = unit.value_or(QString());
    m_projectId.reset();
    Q_EMIT changed();
}

} // namespace corvel
