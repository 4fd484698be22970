#include "widget/extension/WidgetViewModel.h"

#include "core/UuidText.h"
#include "ui/ColorText.h"

namespace corvel {

WidgetViewModel::WidgetViewModel(WidgetKind kind, WidgetFamily family, WidgetActions& actions, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_family(family)
    , m_actions(actions)
    , m_settings(kind == WidgetKind::overview ? overviewSectionSettings(family) : focusWidgetSettings(family))
    , m_entry{QDateTime::currentDateTimeUtc(), emptySnapshot(), {}, false}
{
    rebuild();
}

void WidgetViewModel::setEntry(const CorvelEntry& entry)
{
    if (entry == m_entry)
        return;
    m_entry = entry;
    rebuild();
    Q_EMIT entryChanged();
}

void WidgetViewModel::rebuild()
{
    m_focus = focusSectionState(m_entry, m_settings);
    m_headline = todayHeadlineState(m_entry);
    m_now = nowRowState(m_entry);
    const qint64 projectLimit = m_family == WidgetFamily::extraLarge ? 5 : 3;
    m_projects = projectColumnState(m_entry, projectLimit);
    m_focusRows.setRows(m_focus.rows);
    m_projectRows.setRows(m_projects.rows);
}

QColor WidgetViewModel::nowColor() const
{
    return colorFromHex(m_now.colorHex);
}

bool WidgetViewModel::showNowRow() const
{
    if (m_now.kind == NowRowState::none)
        return false;
    // The overview never shows the current activity twice: its focus row carries the badge.
    return m_kind != WidgetKind::overview || !m_entry.isNowInFocus(m_settings.limit);
}

void WidgetViewModel::complete(const QString& todoId)
{
    if (const auto id = parseUuidText(todoId))
        m_actions.complete(*id);
}

void WidgetViewModel::moveUp(const QString& todoId)
{
    if (const auto id = parseUuidText(todoId))
        m_actions.move(*id, MoveDirection::up);
}

void WidgetViewModel::moveDown(const QString& todoId)
{
    if (const auto id = parseUuidText(todoId))
        m_actions.move(*id, MoveDirection::down);
}

void WidgetViewModel::openLink(const QString& url)
{
    m_actions.open(QUrl(url));
}

} // namespace corvel
