#include "backend/JsonRowReader.h"

#include <QJsonArray>

#include <cmath>

namespace corvel {

namespace {

std::optional<qint64> wholeNumber(const QJsonValue& v)
{
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (std::trunc(d) != d || std::abs(d) > 9007199254740992.0) return std::nullopt;
    return static_cast<qint64>(d);
}

} // namespace

bool JsonRowReader::present(const char* key, bool required)
{
    const auto v = m_row.value(QLatin1String(key));
    if (!v.isUndefined() && !v.isNull()) return true;
    if (required) m_ok = false;
    return false;
}

QString JsonRowReader::requiredText(const char* key)
{
    if (!present(key, true)) return {};
    const auto v = m_row.value(QLatin1String(key));
    if (!v.isString()) m_ok = false;
    return v.toString();
}

std::optional<QString> JsonRowReader::optionalText(const char* key)
{
    if (!present(key, false)) return std::nullopt;
    const auto v = m_row.value(QLatin1String(key));
    if (!v.isString()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toString();
}

double JsonRowReader::requiredDouble(const char* key)
{
    if (!present(key, true)) return 0;
    const auto v = m_row.value(QLatin1String(key));
    if (!v.isDouble()) m_ok = false;
    return v.toDouble();
}

std::optional<double> JsonRowReader::optionalDouble(const char* key)
{
    if (!present(key, false)) return std::nullopt;
    const auto v = m_row.value(QLatin1String(key));
    if (!v.isDouble()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toDouble();
}

std::optional<qint64> JsonRowReader::optionalInteger(const char* key)
{
    if (!present(key, false)) return std::nullopt;
    const auto n = wholeNumber(m_row.value(QLatin1String(key)));
    if (!n) m_ok = false;
    return n;
}

bool JsonRowReader::requiredBool(const char* key)
{
    if (!present(key, true)) return false;
    const auto v = m_row.value(QLatin1String(key));
    if (!v.isBool()) m_ok = false;
    return v.toBool();
}

std::optional<bool> JsonRowReader::optionalBool(const char* key)
{
    if (!present(key, false)) return std::nullopt;
    const auto v = m_row.value(QLatin1String(key));
    if (!v.isBool()) {
        m_ok = false;
        return std::nullopt;
    }
    return v.toBool();
}

std::optional<QList<qint64>> JsonRowReader::optionalIntegers(const char* key)
{
    if (!present(key, false)) return std::nullopt;
    const auto v = m_row.value(QLatin1String(key));
    if (!v.isArray()) {
        m_ok = false;
        return std::nullopt;
    }
    QList<qint64> out;
    for (const auto& item : v.toArray()) {
        const auto n = wholeNumber(item);
        if (!n) {
            m_ok = false;
            return std::nullopt;
        }
        out << *n;
    }
    return out;
}

} // namespace corvel
