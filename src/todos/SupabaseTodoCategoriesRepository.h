#pragma once

#include "todos/TodoCategoriesRepository.h"

namespace corvel {

class SupabaseSync;

class SupabaseTodoCategoriesRepository final : public TodoCategoriesRepository {
public:
    explicit SupabaseTodoCategoriesRepository(SupabaseSync& sync) : m_sync(sync) {}

    QCoro::Task<QStringList> fetchCategoryNames() override;

private:
    SupabaseSync& m_sync;
};

} // namespace corvel
