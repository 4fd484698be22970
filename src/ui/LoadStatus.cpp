#include "ui/LoadStatus.h"

namespace corvel {

void LoadStatus::set(Kind kind, const QString& message)
{
    const QString text = kind == Failed ? message : QString();
    if (kind == m_kind && text == m_message) return;
    m_kind = kind;
    m_message = text;
    Q_EMIT changed();
}

} // namespace corvel
