#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace corvel {

class SupabaseSync;

// The user's free text about a year's aims, stored as HTML, read as plain lines.
class YearGoalTextRepository {
public:
    virtual ~YearGoalTextRepository() = default;
    // None when the year has no row, no content or nothing but markup.
    virtual QCoro::Task<std::optional<QString>> yearText(int year) = 0;
};

class SupabaseYearGoalTextRepository final : public YearGoalTextRepository {
public:
    explicit SupabaseYearGoalTextRepository(SupabaseSync& sync) : m_sync(sync) {}

    QCoro::Task<std::optional<QString>> yearText(int year) override;

private:
    SupabaseSync& m_sync;
};

} // namespace corvel
