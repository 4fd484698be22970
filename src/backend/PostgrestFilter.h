#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <utility>

namespace corvel {

// A filter value. Data (ids, names, user text) always travels as a value, never as filter
// syntax: the builder quotes it where the grammar needs quoting.
struct FilterValue {
    QString text;

    FilterValue(QString t) : text(std::move(t)) {}
    FilterValue(const char* t) : text(QString::fromUtf8(t)) {}
    // Upper-case canonical UUID text, as the app writes ids.
    FilterValue(const QUuid& id);
    FilterValue(int v) : text(QString::number(v)) {}
    FilterValue(qint64 v) : text(QString::number(v)) {}
    FilterValue(double v) : text(QString::number(v, 'g', 17)) {}
    FilterValue(bool v) : text(v ? QStringLiteral("true") : QStringLiteral("false")) {}
};

// One condition in the PostgREST grammar, or an and/or group of conditions.
class Filter {
public:
    enum class Op { Eq, Neq, Gt, Gte, Lt, Lte, Like, ILike, Is, In, Or, And };
    enum class IsValue { Null, True, False };

    static Filter eq(QString column, FilterValue value) { return simple(Op::Eq, std::move(column), value); }
    static Filter neq(QString column, FilterValue value) { return simple(Op::Neq, std::move(column), value); }
    static Filter gt(QString column, FilterValue value) { return simple(Op::Gt, std::move(column), value); }
    static Filter gte(QString column, FilterValue value) { return simple(Op::Gte, std::move(column), value); }
    static Filter lt(QString column, FilterValue value) { return simple(Op::Lt, std::move(column), value); }
    static Filter lte(QString column, FilterValue value) { return simple(Op::Lte, std::move(column), value); }
    // `*` in the pattern matches any run of characters.
    static Filter like(QString column, FilterValue pattern) { return simple(Op::Like, std::move(column), pattern); }
    static Filter ilike(QString column, FilterValue pattern) { return simple(Op::ILike, std::move(column), pattern); }
    static Filter is(QString column, IsValue value);
    static Filter isNull(QString column) { return is(std::move(column), IsValue::Null); }
    static Filter in(QString column, const QList<FilterValue>& values);
    // Groups: at least one / all of the conditions hold.
    static Filter anyOf(QList<Filter> conditions);
    static Filter allOf(QList<Filter> conditions);

    // The same condition negated (PostgREST's "not." prefix).
    Filter negated() const;

    // As a query parameter: ("user_id", "eq.ABC…") or ("or", "(a.is.null,b.neq.x)").
    std::pair<QString, QString> queryItem() const;
    // Inside a group: "user_id.eq.ABC…" or "or(…)".
    QString groupItem() const;

    Op op() const { return m_op; }

private:
    static Filter simple(Op op, QString column, const FilterValue& value);
    QString operatorText() const;
    QString groupValue() const;

    Op m_op = Op::Eq;
    QString m_column;
    QStringList m_values;
    QList<Filter> m_children;
    bool m_negated = false;
};

// A value as it may stand inside an or/and group or an in-list: double-quoted, with `"` and `\`
// escaped, whenever it holds a character the grammar reserves.
QString quoteFilterValue(const QString& value);

} // namespace corvel
