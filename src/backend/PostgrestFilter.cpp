#include "backend/PostgrestFilter.h"

#include "core/UuidText.h"

namespace corvel {

FilterValue::FilterValue(const QUuid& id)
    : text(canonicalUuidText(id))
{
}

QString quoteFilterValue(const QString& value)
{
    static const QString reserved = QStringLiteral(",.:()\"\\");
    bool needsQuotes = value.isEmpty() || value.front().isSpace() || value.back().isSpace();
    for (const QChar c : value) {
        if (reserved.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes) return value;
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

Filter Filter::simple(Op op, QString column, const FilterValue& value)
{
    Filter f;
    f.m_op = op;
    f.m_column = std::move(column);
    f.m_values = { value.text };
    return f;
}

Filter Filter::is(QString column, IsValue value)
{
    static const QString texts[] = { QStringLiteral("null"), QStringLiteral("true"), QStringLiteral("false") };
    Filter f;
    f.m_op = Op::Is;
    f.m_column = std::move(column);
    f.m_values = { texts[static_cast<int>(value)] };
    return f;
}

Filter Filter::in(QString column, const QList<FilterValue>& values)
{
    Filter f;
    f.m_op = Op::In;
    f.m_column = std::move(column);
    for (const auto& v : values) f.m_values << v.text;
    return f;
}

Filter Filter::anyOf(QList<Filter> conditions)
{
    Filter f;
    f.m_op = Op::Or;
    f.m_children = std::move(conditions);
    return f;
}

Filter Filter::allOf(QList<Filter> conditions)
{
    Filter f;
    f.m_op = Op::And;
    f.m_children = std::move(conditions);
    return f;
}

Filter Filter::negated() const
{
    Filter f = *this;
    f.m_negated = !f.m_negated;
    return f;
}

QString Filter::operatorText() const
{
    switch (m_op) {
    case Op::Eq: return QStringLiteral("eq");
    case Op::Neq: return QStringLiteral("neq");
    case Op::Gt: return QStringLiteral("gt");
    case Op::Gte: return QStringLiteral("gte");
    case Op::Lt: return QStringLiteral("lt");
    case Op::Lte: return QStringLiteral("lte");
    case Op::Like: return QStringLiteral("like");
    case Op::ILike: return QStringLiteral("ilike");
    case Op::Is: return QStringLiteral("is");
    case Op::In: return QStringLiteral("in");
    case Op::Or: return QStringLiteral("or");
    case Op::And: return QStringLiteral("and");
    }
    return {};
}

QString Filter::groupValue() const
{
    QStringList items;
    if (m_op == Op::Or || m_op == Op::And) {
        for (const auto& c : m_children) items << c.groupItem();
    } else {
        for (const auto& v : m_values) items << quoteFilterValue(v);
    }
    return QLatin1Char('(') + items.join(QLatin1Char(',')) + QLatin1Char(')');
}

std::pair<QString, QString> Filter::queryItem() const
{
    const QString notPrefix = m_negated ? QStringLiteral("not.") : QString();
    switch (m_op) {
    case Op::Or:
    case Op::And:
        return { notPrefix + operatorText(), groupValue() };
    case Op::In:
        return { m_column, notPrefix + QStringLiteral("in.") + groupValue() };
    default:
        // A top-level value is everything after the operator: it is taken as it stands.
        return { m_column, notPrefix + operatorText() + QLatin1Char('.') + m_values.value(0) };
    }
}

QString Filter::groupItem() const
{
    const QString notPrefix = m_negated ? QStringLiteral("not.") : QString();
    switch (m_op) {
    case Op::Or:
    case Op::And:
        return notPrefix + operatorText() + groupValue();
    case Op::In:
        return m_column + QLatin1Char('.') + notPrefix + QStringLiteral("in.") + groupValue();
    case Op::Is:
        return m_column + QLatin1Char('.') + notPrefix + QStringLiteral("is.") + m_values.value(0);
    default:
        return m_column + QLatin1Char('.') + notPrefix + operatorText() + QLatin1Char('.')
            + quoteFilterValue(m_values.value(0));
    }
}

} // namespace corvel
