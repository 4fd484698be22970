#pragma once

#include <QCoroTask>
#include <QStringList>

namespace corvel {

// The user's category names ("todo_categories"), by name.
class TodoCategoriesRepository {
public:
    virtual ~TodoCategoriesRepository() = default;
    virtual QCoro::Task<QStringList> fetchCategoryNames() = 0;
};

} // namespace corvel
