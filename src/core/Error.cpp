#include "core/Error.h"

namespace corvel {

const char* Error::what() const noexcept
{
    try {
        m_what = description().toStdString();
    } catch (...) {
        return "corvel::Error";
    }
    return m_what.c_str();
}

QString describe(const std::exception_ptr& error)
{
    try {
        if (error) std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("잠시 후 다시 시도해 주세요");
}

} // namespace corvel
