#pragma once

#include <QString>
#include <exception>
#include <string>

namespace corvel {

// Base of every failure a task throws; description() is the Korean text the user sees.
class Error : public std::exception {
public:
    explicit Error(QString description = {}) : m_description(std::move(description)) {}
    ~Error() override = default;

    virtual QString description() const { return m_description; }
    const char* what() const noexcept override;

private:
    QString m_description;
    mutable std::string m_what;
};

// The Korean text of any caught exception, for callers that only show it.
QString describe(const std::exception_ptr& error);

} // namespace corvel
