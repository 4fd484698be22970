#pragma once

#include "menubar/MenuBarFocusSource.h"

#include <QJsonObject>

namespace corvel {

class SupabaseSync;

// The focus source over "todos"; keeps nothing between calls.
class SupabaseMenuBarFocusSource final : public MenuBarFocusSource {
public:
    explicit SupabaseMenuBarFocusSource(SupabaseSync& sync) : m_sync(sync) {}

    QCoro::Task<Todo> createFocusTodo(QString title, double position) override;
    QCoro::Task<QList<Todo>> fetchFocusTodos() override;
    QCoro::Task<void> setCompleted(QUuid id, bool completed) override;
    QCoro::Task<void> setPosition(QUuid id, double position) override;

private:
    QCoro::Task<void> patch(QUuid id, QJsonObject changes);

    SupabaseSync& m_sync;
};

} // namespace corvel
