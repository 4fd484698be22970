#include "backendserver/rest/PostgrestGrammar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace corvel::postgrest {

namespace {

class LogicParser {
public:
    explicit LogicParser(QString text) : m_s(std::move(text)) {}

    QList<Condition> groupBody()
    {
        expect(QLatin1Char('('));
        QList<Condition> items;
        if (peek() == QLatin1Char(')')) throw ParseError { QStringLiteral("empty logic tree") };
        for (;;) {
            items << item();
            if (peek() == QLatin1Char(',')) {
                ++m_pos;
                continue;
            }
            expect(QLatin1Char(')'));
            return items;
        }
    }

    bool atEnd() const { return m_pos >= m_s.size(); }

private:
    QChar peek() const { return m_pos < m_s.size() ? m_s.at(m_pos) : QChar(); }
    bool startsWith(const QString& s) const { return QStringView(m_s).mid(m_pos).startsWith(s); }
    void expect(QChar c)
    {
        if (peek() != c)
            throw ParseError { QStringLiteral("unexpected \"%1\" expecting \"%2\" at %3")
                                   .arg(peek().isNull() ? QStringLiteral("end of input") : QString(peek()))
                                   .arg(c)
                                   .arg(m_pos + 1) };
        ++m_pos;
    }
    QString until(const QString& stops)
    {
        const int start = m_pos;
        while (m_pos < m_s.size() && !stops.contains(m_s.at(m_pos))) ++m_pos;
        return m_s.mid(start, m_pos - start);
    }
    QString quoted()
    {
        expect(QLatin1Char('"'));
        QString out;
        while (m_pos < m_s.size() && m_s.at(m_pos) != QLatin1Char('"')) {
            if (m_s.at(m_pos) == QLatin1Char('\\') && m_pos + 1 < m_s.size()) ++m_pos;
            out += m_s.at(m_pos++);
        }
        expect(QLatin1Char('"'));
        return out;
    }
    QString value() { return peek() == QLatin1Char('"') ? quoted() : until(QStringLiteral(",)")); }

    Condition item()
    {
        Condition c;
        if (startsWith(QStringLiteral("not.or(")) || startsWith(QStringLiteral("not.and("))) {
            c.negated = true;
            m_pos += 4;
        }
        if (startsWith(QStringLiteral("or(")) || startsWith(QStringLiteral("and("))) {
            c.group = until(QStringLiteral("("));
            c.children = groupBody();
            return c;
        }
        c.column = until(QStringLiteral(".,)"));
        if (c.column.isEmpty()) throw ParseError { QStringLiteral("missing column at %1").arg(m_pos + 1) };
        expect(QLatin1Char('.'));
        if (startsWith(QStringLiteral("not."))) {
            c.negated = true;
            m_pos += 4;
        }
        c.op = until(QStringLiteral(".,)"));
        expect(QLatin1Char('.'));
        if (c.op == QLatin1String("in")) {
            expect(QLatin1Char('('));
            if (peek() != QLatin1Char(')')) {
                for (;;) {
                    c.values << value();
                    if (peek() == QLatin1Char(',')) {
                        ++m_pos;
                        continue;
                    }
                    break;
                }
            }
            expect(QLatin1Char(')'));
        } else {
            c.values << value();
        }
        return c;
    }

    QString m_s;
    int m_pos = 0;
};

const QSet<QString>& knownOperators()
{
    static const QSet<QString> ops { QStringLiteral("eq"),   QStringLiteral("neq"),   QStringLiteral("gt"),
                                     QStringLiteral("gte"),  QStringLiteral("lt"),    QStringLiteral("lte"),
                                     QStringLiteral("like"), QStringLiteral("ilike"), QStringLiteral("is"),
                                     QStringLiteral("in") };
    return ops;
}

void validate(const Condition& c)
{
    if (!c.group.isEmpty()) {
        for (const auto& child : c.children) validate(child);
        return;
    }
    if (!knownOperators().contains(c.op)) throw ParseError { QStringLiteral("unknown operator \"%1\"").arg(c.op) };
    if (c.op == QLatin1String("is")) {
        static const QStringList allowed { QStringLiteral("null"), QStringLiteral("true"), QStringLiteral("false"),
                                           QStringLiteral("unknown") };
        if (!allowed.contains(c.values.value(0)))
            throw ParseError { QStringLiteral("\"is\" takes null, true, false or unknown") };
    }
}

} // namespace

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

Condition parseFilter(const QString& key, const QString& value)
{
    Condition c;
    QString name = key;
    if (name == QLatin1String("not.or") || name == QLatin1String("not.and")) {
        c.negated = true;
        name = name.mid(4);
    }
    if (name == QLatin1String("or") || name == QLatin1String("and")) {
        c.group = name;
        LogicParser p(value);
        c.children = p.groupBody();
        if (!p.atEnd()) throw ParseError { QStringLiteral("trailing text after the logic tree") };
        validate(c);
        return c;
    }
    c.column = key;
    QString rest = value;
    if (rest.startsWith(QLatin1String("not."))) {
        c.negated = true;
        rest = rest.mid(4);
    }
    const int dot = rest.indexOf(QLatin1Char('.'));
    if (dot < 0) throw ParseError { QStringLiteral("missing operator in \"%1\"").arg(value) };
    c.op = rest.left(dot);
    rest = rest.mid(dot + 1);
    if (c.op == QLatin1String("in")) {
        LogicParser p(QStringLiteral("(x.in.") + rest + QLatin1Char(')'));
        const auto items = p.groupBody();
        c.values = items.value(0).values;
    } else {
        c.values << rest; // a top-level value is everything after the operator, as it stands
    }
    validate(c);
    return c;
}

QList<OrderTerm> parseOrder(const QString& text)
{
    QList<OrderTerm> terms;
    for (const auto& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto pieces = part.split(QLatin1Char('.'));
        OrderTerm t;
        t.column = pieces.value(0);
        std::optional<bool> nullsFirst;
        for (int i = 1; i < pieces.size(); ++i) {
            const auto& p = pieces.at(i);
            if (p == QLatin1String("asc"))
                t.ascending = true;
            else if (p == QLatin1String("desc"))
                t.ascending = false;
            else if (p == QLatin1String("nullsfirst"))
                nullsFirst = true;
            else if (p == QLatin1String("nullslast"))
                nullsFirst = false;
            else
                throw ParseError { QStringLiteral("unexpected \"%1\" in order").arg(p) };
        }
        // The database's default: nulls count as larger than every value.
        t.nullsFirst = nullsFirst.value_or(!t.ascending);
        terms << t;
    }
    return terms;
}

QHash<QString, QString> preferences(const LocalRequest& request)
{
    QHash<QString, QString> out;
    for (const auto& [name, value] : request.headers) {
        if (name.compare("Prefer", Qt::CaseInsensitive) != 0) continue;
        for (const auto& part : QString::fromUtf8(value).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto kv = part.trimmed().split(QLatin1Char('='));
            out.insert(kv.value(0).trimmed(), kv.value(1).trimmed());
        }
    }
    return out;
}

} // namespace corvel::postgrest
