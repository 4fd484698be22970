#pragma once

#include "todos/FocusTodosRepository.h"

namespace corvel {

class SupabaseSync;

class SupabaseFocusTodosRepository final : public FocusTodosRepository {
public:
    explicit SupabaseFocusTodosRepository(SupabaseSync& sync) : m_sync(sync) {}

    QCoro::Task<void> addTodo(QString title) override;

private:
    SupabaseSync& m_sync;
};

} // namespace corvel
