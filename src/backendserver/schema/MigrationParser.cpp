#include "backendserver/schema/MigrationParser.h"

#include <QRegularExpression>

#include <vector>

namespace corvel::db {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The dollar quote's tag at `i` ("$$", "$body$"), or an empty text when none starts there.
QString dollarTag(const QString& s, qsizetype i)
{
    if (s.at(i) != u'$') return {};
    qsizetype j = i + 1;
    if (j < s.size() && isIdentStart(s.at(j))) {
        while (j < s.size() && (s.at(j).isLetterOrNumber() || s.at(j) == u'_')) ++j;
    }
    if (j < s.size() && s.at(j) == u'$') return s.mid(i, j - i + 1);
    return {};
}

// Skips a comment at `i`; answers whether there was one.
bool skipComment(const QString& s, qsizetype& i)
{
    if (s.mid(i, 2) == QLatin1String("--")) {
        while (i < s.size() && s.at(i) != u'\n') ++i;
        return true;
    }
    if (s.mid(i, 2) == QLatin1String("/*")) {
        int depth = 0;
        while (i < s.size()) {
            if (s.mid(i, 2) == QLatin1String("/*")) {
                ++depth;
                i += 2;
            } else if (s.mid(i, 2) == QLatin1String("*/")) {
                --depth;
                i += 2;
                if (depth == 0) return true;
            } else {
                ++i;
            }
        }
        throw SchemaError("a comment that does not end");
    }
    return false;
}

// Reads the quoted text at `i` (after an optional E prefix), answering its value.
QString readQuoted(const QString& s, qsizetype& i, QChar quote, bool escapes)
{
    ++i;
    QString out;
    for (;;) {
        if (i >= s.size()) throw SchemaError("a quoted text that does not end");
        const QChar c = s.at(i);
        if (escapes && c == u'\\' && i + 1 < s.size()) {
            const QChar e = s.at(i + 1);
            out += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e;
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < s.size() && s.at(i + 1) == quote) {
                out += quote;
                i += 2;
                continue;
            }
            ++i;
            return out;
        }
        out += c;
        ++i;
    }
}

} // namespace

QStringList splitStatements(const QString& sql)
{
    QStringList out;
    QString current;
    qsizetype i = 0;
    auto flush = [&] {
        const QString trimmed = current.trimmed();
        if (!trimmed.isEmpty()) out << trimmed;
        current.clear();
    };
    while (i < sql.size()) {
        const qsizetype start = i;
        if (skipComment(sql, i)) {
            current += u' ';
            continue;
        }
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            readQuoted(sql, i, c, false);
            current += sql.mid(start, i - start);
            continue;
        }
        if (c == u'$') {
            const QString tag = dollarTag(sql, i);
            if (!tag.isEmpty()) {
                const qsizetype end = sql.indexOf(tag, i + tag.size());
                if (end < 0) throw SchemaError("a dollar-quoted body that does not end");
                i = end + tag.size();
                current += sql.mid(start, i - start);
                continue;
            }
        }
        if (c == u';') {
            flush();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    flush();
    return out;
}

QList<Token> tokenize(const QString& s)
{
    QList<Token> out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (skipComment(s, i)) continue;
        if ((c == u'e' || c == u'E') && i + 1 < s.size() && s.at(i + 1) == u'\'') {
            ++i;
            out << Token { TokenKind::String, readQuoted(s, i, u'\'', true) };
            continue;
        }
        if (c == u'\'') {
            QString value = readQuoted(s, i, u'\'', false);
            // Literals separated by white space with a line break are one literal.
            for (;;) {
                qsizetype j = i;
                bool newline = false;
                while (j < s.size() && s.at(j).isSpace()) newline |= s.at(j++) == u'\n';
                if (!newline || j >= s.size() || s.at(j) != u'\'') break;
                i = j;
                value += readQuoted(s, i, u'\'', false);
            }
            out << Token { TokenKind::String, value };
            continue;
        }
        if (c == u'"') {
            out << Token { TokenKind::QuotedName, readQuoted(s, i, u'"', false) };
            continue;
        }
        if (c == u'$') {
            const QString tag = dollarTag(s, i);
            if (!tag.isEmpty()) {
                const qsizetype end = s.indexOf(tag, i + tag.size());
                if (end < 0) throw SchemaError("a dollar-quoted body that does not end");
                out << Token { TokenKind::DollarBody, s.mid(i + tag.size(), end - i - tag.size()) };
                i = end + tag.size();
                continue;
            }
        }
        if (c.isDigit() || (c == u'.' && i + 1 < s.size() && s.at(i + 1).isDigit())) {
            const qsizetype start = i;
            while (i < s.size() && (s.at(i).isDigit() || s.at(i) == u'.')) ++i;
            if (i < s.size() && (s.at(i) == u'e' || s.at(i) == u'E')) {
                qsizetype j = i + 1;
                if (j < s.size() && (s.at(j) == u'+' || s.at(j) == u'-')) ++j;
                if (j < s.size() && s.at(j).isDigit()) {
                    i = j;
                    while (i < s.size() && s.at(i).isDigit()) ++i;
                }
            }
            out << Token { TokenKind::Number, s.mid(start, i - start) };
            continue;
        }
        if (isIdentStart(c)) {
            const qsizetype start = i;
            while (i < s.size() && isIdentChar(s.at(i))) ++i;
            out << Token { TokenKind::Word, s.mid(start, i - start).toLower() };
            continue;
        }
        static const QStringList pairs { QStringLiteral("::"), QStringLiteral("<>"), QStringLiteral("!="),
                                         QStringLiteral("<="), QStringLiteral(">="), QStringLiteral(":=") };
        const QString two = s.mid(i, 2);
        if (pairs.contains(two)) {
            out << Token { TokenKind::Symbol, two == QLatin1String("!=") ? QStringLiteral("<>") : two };
            i += 2;
            continue;
        }
        out << Token { TokenKind::Symbol, QString(c) };
        ++i;
    }
    return out;
}

namespace {

// A statement's tokens with the reading steps the DDL needs.
class Cursor {
public:
    Cursor(QList<Token> tokens, QString statement)
        : m_tokens(std::move(tokens))
        , m_statement(std::move(statement))
    {
    }

    const Token& peek(int ahead = 0) const
    {
        static const Token end;
        return m_pos + ahead < m_tokens.size() ? m_tokens.at(m_pos + ahead) : end;
    }
    bool atEnd() const { return m_pos >= m_tokens.size(); }
    Token next()
    {
        if (atEnd()) fail(QStringLiteral("unexpected end"));
        return m_tokens.at(m_pos++);
    }
    bool isWord(const QString& w, int ahead = 0) const
    {
        return peek(ahead).kind == TokenKind::Word && peek(ahead).text == w;
    }
    bool isSymbol(const QString& s, int ahead = 0) const
    {
        return peek(ahead).kind == TokenKind::Symbol && peek(ahead).text == s;
    }
    // Accepts the words in order, all or none.
    bool accept(std::initializer_list<const char*> words) { return acceptAll(words.begin(), words.end()); }
    bool accept(const std::vector<const char*>& words) { return acceptAll(words.begin(), words.end()); }
    bool acceptSymbol(const QString& s)
    {
        if (!isSymbol(s)) return false;
        ++m_pos;
        return true;
    }
    void expect(std::initializer_list<const char*> words)
    {
        if (!accept(words)) {
            QStringList w;
            for (const char* x : words) w << QLatin1String(x);
            fail(QStringLiteral("expected \"%1\"").arg(w.join(u' ')));
        }
    }
    void expectSymbol(const QString& s)
    {
        if (!acceptSymbol(s)) fail(QStringLiteral("expected \"%1\"").arg(s));
    }
    QString name()
    {
        const Token t = next();
        if (t.kind != TokenKind::Word && t.kind != TokenKind::QuotedName) fail(QStringLiteral("expected a name"));
        return t.text;
    }
    // "schema.name" or "name"; answers the name, the schema in `schema` ("public" when none).
    QString qualifiedName(QString* schema = nullptr)
    {
        QString first = name();
        QString s = QStringLiteral("public");
        if (acceptSymbol(QStringLiteral("."))) {
            s = first;
            first = name();
        }
        if (schema) *schema = s;
        return first;
    }
    QStringList nameList()
    {
        expectSymbol(QStringLiteral("("));
        QStringList out;
        do {
            out << name();
        } while (acceptSymbol(QStringLiteral(",")));
        expectSymbol(QStringLiteral(")"));
        return out;
    }
    // The tokens up to the matching ")" of the "(" at the cursor, both left out.
    QList<Token> parenthesized()
    {
        expectSymbol(QStringLiteral("("));
        QList<Token> out;
        int depth = 1;
        for (;;) {
            const Token t = next();
            if (t.kind == TokenKind::Symbol && t.text == u'(') ++depth;
            if (t.kind == TokenKind::Symbol && t.text == u')' && --depth == 0) return out;
            out << t;
        }
    }
    template <typename It>
    bool acceptAll(It begin, It end)
    {
        int k = 0;
        for (It w = begin; w != end; ++w)
            if (!isWord(QLatin1String(*w), k++)) return false;
        m_pos += k;
        return true;
    }

    [[noreturn]] void fail(const QString& why) const
    {
        throw SchemaError(QStringLiteral("%1 in: %2").arg(why, m_statement.simplified().left(300)).toStdString());
    }
    const QString& statement() const { return m_statement; }
    int position() const { return m_pos; }

private:
    QList<Token> m_tokens;
    QString m_statement;
    int m_pos = 0;
};

// --- expressions

Expr leaf(Expr::Kind kind, const QString& text = {})
{
    Expr e;
    e.kind = kind;
    e.text = text;
    return e;
}

class ExpressionParser {
public:
    explicit ExpressionParser(Cursor& c) : m_c(c) {}

    Expr expression() { return orExpr(); }

private:
    Expr orExpr()
    {
        Expr left = andExpr();
        if (!m_c.isWord(QStringLiteral("or"))) return left;
        Expr out { Expr::Kind::Or, {}, {}, false, { left } };
        while (m_c.accept({ "or" })) out.args << andExpr();
        return out;
    }
    Expr andExpr()
    {
        Expr left = notExpr();
        if (!m_c.isWord(QStringLiteral("and"))) return left;
        Expr out { Expr::Kind::And, {}, {}, false, { left } };
        while (m_c.accept({ "and" })) out.args << notExpr();
        return out;
    }
    Expr notExpr()
    {
        if (m_c.accept({ "not" })) return Expr { Expr::Kind::Not, {}, {}, false, { notExpr() } };
        return predicate();
    }
    Expr predicate()
    {
        Expr left = unary();
        static const QStringList comparisons { QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                               QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">=") };
        if (m_c.peek().kind == TokenKind::Symbol && comparisons.contains(m_c.peek().text)) {
            const QString op = m_c.next().text;
            return Expr { Expr::Kind::Compare, {}, op, false, { left, unary() } };
        }
        if (m_c.accept({ "is" })) {
            const bool negated = m_c.accept({ "not" });
            m_c.expect({ "null" });
            return Expr { Expr::Kind::IsNull, {}, {}, negated, { left } };
        }
        const bool negated = m_c.accept({ "not" });
        if (m_c.accept({ "between" })) {
            Expr low = unary();
            m_c.expect({ "and" });
            return Expr { Expr::Kind::Between, {}, {}, negated, { left, low, unary() } };
        }
        if (m_c.accept({ "in" })) {
            Expr out { Expr::Kind::In, {}, {}, negated, { left } };
            m_c.expectSymbol(QStringLiteral("("));
            do {
                out.args << unary();
            } while (m_c.acceptSymbol(QStringLiteral(",")));
            m_c.expectSymbol(QStringLiteral(")"));
            return out;
        }
        if (negated) m_c.fail(QStringLiteral("expected \"between\" or \"in\" after \"not\""));
        return left;
    }
    Expr unary()
    {
        if (m_c.isSymbol(QStringLiteral("-")) && m_c.peek(1).kind == TokenKind::Number) {
            m_c.next();
            return withCast(leaf(Expr::Kind::Number, QLatin1Char('-') + m_c.next().text));
        }
        return withCast(primary());
    }
    // A cast of a literal keeps the literal: the column it meets gives it its type.
    Expr withCast(Expr e)
    {
        while (m_c.acceptSymbol(QStringLiteral("::"))) {
            if (e.kind != Expr::Kind::String && e.kind != Expr::Kind::Number && e.kind != Expr::Kind::Null)
                m_c.fail(QStringLiteral("a cast of something other than a literal"));
            m_c.name();
            while (m_c.peek().kind == TokenKind::Word && m_c.peek().text == QLatin1String("precision")) m_c.next();
        }
        return e;
    }
    Expr primary()
    {
        const Token t = m_c.next();
        if (t.kind == TokenKind::Number) return leaf(Expr::Kind::Number, t.text);
        if (t.kind == TokenKind::String) return leaf(Expr::Kind::String, t.text);
        if (t.kind == TokenKind::Symbol && t.text == u'(') {
            Expr inner;
            if (m_c.accept({ "select" })) inner = expression();
            else inner = expression();
            m_c.expectSymbol(QStringLiteral(")"));
            return inner;
        }
        if (t.kind == TokenKind::Word && (t.text == u"true" || t.text == u"false")) return leaf(Expr::Kind::Boolean, t.text);
        if (t.kind == TokenKind::Word && t.text == u"null") return leaf(Expr::Kind::Null);
        if (t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName) {
            QString name = t.text;
            if (m_c.acceptSymbol(QStringLiteral("."))) name += QLatin1Char('.') + m_c.name();
            if (m_c.isSymbol(QStringLiteral("("))) {
                m_c.next();
                Expr call = leaf(Expr::Kind::Call, name);
                if (!m_c.acceptSymbol(QStringLiteral(")"))) {
                    do {
                        call.args << expression();
                    } while (m_c.acceptSymbol(QStringLiteral(",")));
                    m_c.expectSymbol(QStringLiteral(")"));
                }
                static const QStringList known { QStringLiteral("isfinite"), QStringLiteral("length"),
                                                 QStringLiteral("auth.uid") };
                if (!known.contains(name)) m_c.fail(QStringLiteral("the function %1 in an expression").arg(name));
                return call;
            }
            // A qualified column keeps only its name.
            const int dot = name.lastIndexOf(u'.');
            return leaf(Expr::Kind::Column, dot < 0 ? name : name.mid(dot + 1));
        }
        m_c.fail(QStringLiteral("unexpected \"%1\" in an expression").arg(t.text));
    }

    Cursor& m_c;
};

Expr expressionOf(const QList<Token>& tokens, const QString& statement)
{
    Cursor c(tokens, statement);
    Expr e = ExpressionParser(c).expression();
    if (!c.atEnd()) c.fail(QStringLiteral("unexpected \"%1\" after an expression").arg(c.peek().text));
    return e;
}

// --- the statements

Type parseType(Cursor& c)
{
    Type t;
    const QString first = c.name();
    if (first == u"uuid") t.base = BaseType::Uuid;
    else if (first == u"text") t.base = BaseType::Text;
    else if (first == u"boolean" || first == u"bool") t.base = BaseType::Boolean;
    else if (first == u"integer" || first == u"int" || first == u"int4") t.base = BaseType::Integer;
    else if (first == u"bigint" || first == u"int8") t.base = BaseType::Bigint;
    else if (first == u"numeric" || first == u"decimal") t.base = BaseType::Numeric;
    else if (first == u"double" && c.accept({ "precision" })) t.base = BaseType::Double;
    else if (first == u"float8") t.base = BaseType::Double;
    else if (first == u"date") t.base = BaseType::Date;
    else if (first == u"timestamptz") t.base = BaseType::Timestamptz;
    else if (first == u"timestamp" && c.accept({ "with", "time", "zone" })) t.base = BaseType::Timestamptz;
    else if (first == u"jsonb") t.base = BaseType::Jsonb;
    else c.fail(QStringLiteral("the type %1").arg(first));
    if (c.isSymbol(QStringLiteral("("))) c.fail(QStringLiteral("a type with a precision"));
    if (c.acceptSymbol(QStringLiteral("["))) {
        c.expectSymbol(QStringLiteral("]"));
        t.array = true;
    }
    if (c.isSymbol(QStringLiteral("["))) c.fail(QStringLiteral("an array of more than one dimension"));
    return t;
}

Default parseDefault(Cursor& c)
{
    Default d;
    if (c.isSymbol(QStringLiteral("-")) && c.peek(1).kind == TokenKind::Number) {
        c.next();
        d = Default { Default::Kind::Literal, QLatin1Char('-') + c.next().text };
    } else if (c.peek().kind == TokenKind::String || c.peek().kind == TokenKind::Number) {
        d = Default { Default::Kind::Literal, c.next().text };
    } else if (c.accept({ "true" }) || c.accept({ "false" })) {
        d = Default { Default::Kind::Literal, c.peek(-1).text };
    } else if (c.accept({ "null" })) {
        d = Default {};
    } else if (c.accept({ "gen_random_uuid" })) {
        c.expectSymbol(QStringLiteral("("));
        c.expectSymbol(QStringLiteral(")"));
        d.kind = Default::Kind::RandomUuid;
    } else if (c.accept({ "auth" })) {
        c.expectSymbol(QStringLiteral("."));
        c.expect({ "uid" });
        c.expectSymbol(QStringLiteral("("));
        c.expectSymbol(QStringLiteral(")"));
        d.kind = Default::Kind::CallerId;
    } else if (c.accept({ "now" })) {
        c.expectSymbol(QStringLiteral("("));
        c.expectSymbol(QStringLiteral(")"));
        d.kind = Default::Kind::Now;
    } else if (c.accept({ "current_timestamp" })) {
        d.kind = Default::Kind::Now;
    } else {
        c.fail(QStringLiteral("a default other than a literal, gen_random_uuid(), auth.uid() or now()"));
    }
    // A cast to text keeps a made id or a literal as it is; the column gives the type.
    while (c.acceptSymbol(QStringLiteral("::"))) parseType(c);
    return d;
}

ForeignKey::OnDelete parseAction(Cursor& c, QStringList* columns)
{
    if (c.accept({ "cascade" })) return ForeignKey::OnDelete::Cascade;
    if (c.accept({ "restrict" })) return ForeignKey::OnDelete::Restrict;
    if (c.accept({ "no", "action" })) return ForeignKey::OnDelete::NoAction;
    const bool setNull = c.accept({ "set", "null" });
    if (!setNull && !c.accept({ "set", "default" })) c.fail(QStringLiteral("an unknown referential action"));
    if (c.isSymbol(QStringLiteral("("))) *columns = c.nameList();
    return setNull ? ForeignKey::OnDelete::SetNull : ForeignKey::OnDelete::SetDefault;
}

ForeignKey parseReferences(Cursor& c, ForeignKey fk)
{
    c.expect({ "references" });
    fk.refTable = c.qualifiedName();
    if (c.isSymbol(QStringLiteral("("))) fk.refColumns = c.nameList();
    for (;;) {
        if (c.accept({ "on", "delete" })) {
            fk.onDelete = parseAction(c, &fk.setNullColumns);
        } else if (c.accept({ "on", "update" })) {
            QStringList ignored;
            if (parseAction(c, &ignored) != ForeignKey::OnDelete::NoAction)
                c.fail(QStringLiteral("an action on update"));
        } else if (c.accept({ "match", "simple" }) || c.accept({ "not", "deferrable" })) {
        } else {
            return fk;
        }
    }
}

QString joined(const QStringList& columns)
{
    return columns.join(u'_');
}

// A table constraint after "constraint <name>" (or without a name: PostgreSQL's).
void parseTableConstraint(Cursor& c, Table& table, QString name)
{
    if (c.accept({ "primary", "key" })) {
        table.primaryKey = c.nameList();
        table.primaryKeyName = name.isEmpty() ? table.name + QStringLiteral("_pkey") : name;
    } else if (c.accept({ "unique" })) {
        const QStringList columns = c.nameList();
        table.uniqueKeys << UniqueKey { name.isEmpty() ? table.name + u'_' + joined(columns) + QStringLiteral("_key") : name,
                                        columns };
    } else if (c.accept({ "foreign", "key" })) {
        ForeignKey fk;
        fk.columns = c.nameList();
        fk.name = name.isEmpty() ? table.name + u'_' + joined(fk.columns) + QStringLiteral("_fkey") : name;
        fk = parseReferences(c, fk);
        if (fk.refColumns.isEmpty()) c.fail(QStringLiteral("a foreign key without its referenced columns"));
        table.foreignKeys << fk;
    } else if (c.accept({ "check" })) {
        const QList<Token> tokens = c.parenthesized();
        table.checks << Check { name.isEmpty() ? table.name + QStringLiteral("_check") : name, expressionOf(tokens, c.statement()), {} };
    } else {
        c.fail(QStringLiteral("an unknown table constraint"));
    }
    c.accept({ "not", "valid" });
}

Column parseColumn(Cursor& c, Table& table)
{
    Column column;
    column.name = c.name();
    column.type = parseType(c);
    for (;;) {
        if (c.accept({ "not", "null" })) {
            column.notNull = true;
        } else if (c.accept({ "null" })) {
            column.notNull = false;
        } else if (c.accept({ "default" })) {
            column.defaultValue = parseDefault(c);
        } else if (c.accept({ "primary", "key" })) {
            table.primaryKey = { column.name };
            table.primaryKeyName = table.name + QStringLiteral("_pkey");
            column.notNull = true;
        } else if (c.accept({ "unique" })) {
            table.uniqueKeys << UniqueKey { table.name + u'_' + column.name + QStringLiteral("_key"), { column.name } };
        } else if (c.isWord(QStringLiteral("references"))) {
            ForeignKey fk;
            fk.columns = { column.name };
            fk.name = table.name + u'_' + column.name + QStringLiteral("_fkey");
            fk = parseReferences(c, fk);
            if (fk.refColumns.isEmpty()) c.fail(QStringLiteral("a reference without its column"));
            table.foreignKeys << fk;
        } else if (c.accept({ "check" })) {
            const QList<Token> tokens = c.parenthesized();
            table.checks << Check { table.name + u'_' + column.name + QStringLiteral("_check"), expressionOf(tokens, c.statement()), {} };
        } else {
            return column;
        }
    }
}

Table* findTable(Schema& schema, const QString& name)
{
    for (Table& t : schema.tables)
        if (t.name == name) return &t;
    return nullptr;
}

Table& existingTable(Schema& schema, Cursor& c, const QString& name)
{
    Table* t = findTable(schema, name);
    if (!t) c.fail(QStringLiteral("no table %1").arg(name));
    return *t;
}

void expectPublic(Cursor& c, const QString& schemaName)
{
    if (schemaName != u"public") c.fail(QStringLiteral("a table outside the public schema"));
}

void createTable(Schema& schema, Cursor& c)
{
    const bool ifNotExists = c.accept({ "if", "not", "exists" });
    QString schemaName;
    Table table;
    table.name = c.qualifiedName(&schemaName);
    expectPublic(c, schemaName);
    c.expectSymbol(QStringLiteral("("));
    do {
        if (c.accept({ "constraint" })) {
            const QString name = c.name();
            parseTableConstraint(c, table, name);
        } else if (c.isWord(QStringLiteral("primary")) || c.isWord(QStringLiteral("unique"))
                   || c.isWord(QStringLiteral("foreign")) || c.isWord(QStringLiteral("check"))) {
            parseTableConstraint(c, table, {});
        } else {
            table.columns << parseColumn(c, table);
        }
    } while (c.acceptSymbol(QStringLiteral(",")));
    c.expectSymbol(QStringLiteral(")"));
    if (!c.atEnd()) c.fail(QStringLiteral("table options"));
    for (Column& column : table.columns)
        if (table.primaryKey.contains(column.name)) column.notNull = true;
    if (findTable(schema, table.name)) {
        if (ifNotExists) return;
        c.fail(QStringLiteral("the table %1 made twice").arg(table.name));
    }
    schema.tables << table;
}

bool dropConstraint(Table& table, const QString& name)
{
    if (table.primaryKeyName == name) {
        table.primaryKeyName.clear();
        table.primaryKey.clear();
        return true;
    }
    const auto before = table.uniqueKeys.size() + table.foreignKeys.size() + table.checks.size();
    table.uniqueKeys.removeIf([&](const UniqueKey& k) { return k.name == name; });
    table.foreignKeys.removeIf([&](const ForeignKey& k) { return k.name == name; });
    table.checks.removeIf([&](const Check& k) { return k.name == name; });
    return before != table.uniqueKeys.size() + table.foreignKeys.size() + table.checks.size();
}

void alterTable(Schema& schema, Cursor& c)
{
    const bool ifExists = c.accept({ "if", "exists" });
    c.accept({ "only" });
    QString schemaName;
    const QString name = c.qualifiedName(&schemaName);
    expectPublic(c, schemaName);
    Table* found = findTable(schema, name);
    if (!found) {
        if (ifExists) return;
        c.fail(QStringLiteral("no table %1").arg(name));
    }
    Table& table = *found;
    do {
        if (c.accept({ "enable", "row", "level", "security" }) || c.accept({ "force", "row", "level", "security" })) {
            table.rowSecurity = true;
        } else if (c.accept({ "disable", "row", "level", "security" })) {
            table.rowSecurity = false;
        } else if (c.accept({ "drop", "constraint" })) {
            const bool ifThere = c.accept({ "if", "exists" });
            const QString constraint = c.name();
            if (!dropConstraint(table, constraint) && !ifThere) c.fail(QStringLiteral("no constraint %1").arg(constraint));
            c.accept({ "cascade" });
        } else if (c.accept({ "add", "constraint" })) {
            const QString constraint = c.name();
            parseTableConstraint(c, table, constraint);
        } else if (c.accept({ "validate", "constraint" })) {
            c.name();
        } else if (c.accept({ "add", "column" }) || c.accept({ "add" })) {
            const bool ifAbsent = c.accept({ "if", "not", "exists" });
            const Column column = parseColumn(c, table);
            if (table.column(column.name)) {
                if (!ifAbsent) c.fail(QStringLiteral("the column %1 added twice").arg(column.name));
            } else {
                table.columns << column;
            }
        } else if (c.accept({ "drop", "column" })) {
            const bool ifThere = c.accept({ "if", "exists" });
            const QString column = c.name();
            if (!table.column(column) && !ifThere) c.fail(QStringLiteral("no column %1").arg(column));
            table.columns.removeIf([&](const Column& x) { return x.name == column; });
        } else if (c.accept({ "alter", "column" }) || c.accept({ "alter" })) {
            const QString columnName = c.name();
            Column* column = nullptr;
            for (Column& x : table.columns)
                if (x.name == columnName) column = &x;
            if (!column) c.fail(QStringLiteral("no column %1").arg(columnName));
            if (c.accept({ "set", "not", "null" })) column->notNull = true;
            else if (c.accept({ "drop", "not", "null" })) column->notNull = false;
            else if (c.accept({ "set", "default" })) column->defaultValue = parseDefault(c);
            else if (c.accept({ "drop", "default" })) column->defaultValue = {};
            else c.fail(QStringLiteral("an unknown column change"));
        } else if (c.accept({ "owner", "to" })) {
            c.name();
        } else {
            c.fail(QStringLiteral("an unknown table change"));
        }
    } while (c.acceptSymbol(QStringLiteral(",")));
    if (!c.atEnd()) c.fail(QStringLiteral("unexpected \"%1\"").arg(c.peek().text));
}

void createIndex(Schema& schema, Cursor& c, bool unique)
{
    c.accept({ "concurrently" });
    const bool ifNotExists = c.accept({ "if", "not", "exists" });
    Index index;
    index.unique = unique;
    index.name = c.name();
    c.expect({ "on" });
    c.accept({ "only" });
    QString schemaName;
    Table& table = existingTable(schema, c, c.qualifiedName(&schemaName));
    expectPublic(c, schemaName);
    if (c.accept({ "using" })) {
        if (!c.accept({ "btree" })) c.fail(QStringLiteral("an index other than a btree"));
    }
    c.expectSymbol(QStringLiteral("("));
    do {
        IndexColumn column;
        if (c.peek().kind != TokenKind::Word && c.peek().kind != TokenKind::QuotedName)
            c.fail(QStringLiteral("an index on an expression"));
        column.column = c.name();
        if (!table.column(column.column)) c.fail(QStringLiteral("no column %1").arg(column.column));
        if (c.accept({ "desc" })) column.descending = true;
        else c.accept({ "asc" });
        if (c.accept({ "nulls", "first" })) column.nullsFirst = true;
        else if (c.accept({ "nulls", "last" })) column.nullsFirst = false;
        index.columns << column;
    } while (c.acceptSymbol(QStringLiteral(",")));
    c.expectSymbol(QStringLiteral(")"));
    if (!c.atEnd()) c.fail(QStringLiteral("an index with a condition or options"));
    for (const Table& t : schema.tables)
        for (const Index& i : t.indexes)
            if (i.name == index.name) {
                if (ifNotExists) return;
                c.fail(QStringLiteral("the index %1 made twice").arg(index.name));
            }
    table.indexes << index;
}

QStringList roleList(Cursor& c)
{
    QStringList roles;
    do {
        roles << c.name();
    } while (c.acceptSymbol(QStringLiteral(",")));
    return roles;
}

void createPolicy(Schema& schema, Cursor& c)
{
    Policy policy;
    policy.name = c.name();
    c.expect({ "on" });
    QString schemaName;
    Table& table = existingTable(schema, c, c.qualifiedName(&schemaName));
    if (c.accept({ "as" })) {
        if (!c.accept({ "permissive" })) c.fail(QStringLiteral("a restrictive policy"));
    }
    policy.commands = { Privilege::Select, Privilege::Insert, Privilege::Update, Privilege::Delete };
    if (c.accept({ "for" })) {
        if (c.accept({ "all" })) {
        } else if (c.accept({ "select" })) policy.commands = { Privilege::Select };
        else if (c.accept({ "insert" })) policy.commands = { Privilege::Insert };
        else if (c.accept({ "update" })) policy.commands = { Privilege::Update };
        else if (c.accept({ "delete" })) policy.commands = { Privilege::Delete };
        else c.fail(QStringLiteral("an unknown policy command"));
    }
    policy.roles = { QStringLiteral("public") };
    if (c.accept({ "to" })) policy.roles = roleList(c);
    // "using" and "with check" must say the same: every row, or the rows of the caller.
    std::optional<QString> owner;
    auto rule = [&](const Expr& e) {
        QString column;
        if (e.kind == Expr::Kind::Boolean && e.text == u"true") {
            column = QString();
        } else if (e.kind == Expr::Kind::Compare && e.op == u"=" && e.args.size() == 2) {
            const Expr& a = e.args.at(0);
            const Expr& b = e.args.at(1);
            const bool aUid = a.kind == Expr::Kind::Call && a.text == u"auth.uid";
            const bool bUid = b.kind == Expr::Kind::Call && b.text == u"auth.uid";
            if (a.kind == Expr::Kind::Column && bUid) column = a.text;
            else if (b.kind == Expr::Kind::Column && aUid) column = b.text;
            else c.fail(QStringLiteral("a policy other than \"true\" or \"<column> = auth.uid()\""));
        } else {
            c.fail(QStringLiteral("a policy other than \"true\" or \"<column> = auth.uid()\""));
        }
        if (owner && *owner != column) c.fail(QStringLiteral("a policy whose check differs from its rule"));
        owner = column;
    };
    if (c.accept({ "using" })) rule(expressionOf(c.parenthesized(), c.statement()));
    if (c.accept({ "with", "check" })) rule(expressionOf(c.parenthesized(), c.statement()));
    if (!c.atEnd()) c.fail(QStringLiteral("unexpected \"%1\"").arg(c.peek().text));
    if (!owner) c.fail(QStringLiteral("a policy without a rule"));
    policy.ownerColumn = *owner;
    table.policies.removeIf([&](const Policy& p) { return p.name == policy.name; });
    table.policies << policy;
}

void dropPolicy(Schema& schema, Cursor& c)
{
    const bool ifExists = c.accept({ "if", "exists" });
    const QString name = c.name();
    c.expect({ "on" });
    Table& table = existingTable(schema, c, c.qualifiedName());
    const auto before = table.policies.size();
    table.policies.removeIf([&](const Policy& p) { return p.name == name; });
    if (before == table.policies.size() && !ifExists) c.fail(QStringLiteral("no policy %1").arg(name));
}

// "grant …" / "revoke …": table privileges and the right to run functions; the rest (schemas,
// databases, sequences) means nothing to the local backend.
void grantOrRevoke(Schema& schema, Cursor& c, bool grant)
{
    if (!grant) c.accept({ "grant", "option", "for" });
    QSet<Privilege> privileges;
    bool execute = false;
    bool columnLevel = false;
    bool other = false;
    if (c.accept({ "all" })) {
        c.accept({ "privileges" });
        privileges = { Privilege::Select, Privilege::Insert, Privilege::Update, Privilege::Delete };
        execute = true;
    } else {
        do {
            const QString p = c.name();
            if (p == u"select") privileges << Privilege::Select;
            else if (p == u"insert") privileges << Privilege::Insert;
            else if (p == u"update") privileges << Privilege::Update;
            else if (p == u"delete") privileges << Privilege::Delete;
            else if (p == u"execute") execute = true;
            else other = true;
            if (c.isSymbol(QStringLiteral("("))) {
                c.nameList();
                columnLevel = true;
            }
        } while (c.acceptSymbol(QStringLiteral(",")));
    }
    c.expect({ "on" });
    QList<Table*> tables;
    QList<Function*> functions;
    if (c.accept({ "all", "tables", "in", "schema" })) {
        if (c.name() == u"public")
            for (Table& t : schema.tables) tables << &t;
    } else if (c.accept({ "all", "functions", "in", "schema" }) || c.accept({ "all", "routines", "in", "schema" })) {
        if (c.name() == u"public")
            for (Function& f : schema.functions) functions << &f;
    } else if (c.accept({ "function" }) || c.accept({ "routine" })) {
        do {
            QString schemaName;
            const QString name = c.qualifiedName(&schemaName);
            if (c.isSymbol(QStringLiteral("("))) c.parenthesized();
            if (schemaName != u"public") continue;
            for (Function& f : schema.functions)
                if (f.name == name) functions << &f;
        } while (c.acceptSymbol(QStringLiteral(",")));
    } else if (c.accept({ "schema" }) || c.accept({ "database" }) || c.accept({ "sequence" })
               || c.accept({ "all", "sequences", "in", "schema" })) {
        return;
    } else {
        c.accept({ "table" });
        do {
            QString schemaName;
            const QString name = c.qualifiedName(&schemaName);
            if (schemaName != u"public") continue;
            tables << &existingTable(schema, c, name);
        } while (c.acceptSymbol(QStringLiteral(",")));
    }
    if (!c.accept({ grant ? "to" : "from" })) c.fail(QStringLiteral("expected the roles"));
    const QStringList roles = roleList(c);
    c.accept({ "with", "grant", "option" });
    c.accept({ "cascade" });
    c.accept({ "restrict" });
    if (!c.atEnd()) c.fail(QStringLiteral("unexpected \"%1\"").arg(c.peek().text));
    static const QStringList requestRoles { QStringLiteral("public"), QStringLiteral("anon"), QStringLiteral("authenticated") };
    for (Table* t : tables) {
        if (other && privileges.isEmpty()) continue;
        for (const QString& role : roles) {
            if (columnLevel) {
                // Only the roles requests run as matter here, and the model keeps no column grants.
                if (grant && requestRoles.contains(role)) c.fail(QStringLiteral("a column grant to %1").arg(role));
                continue;
            }
            auto& held = t->grants[role];
            if (grant) held.unite(privileges);
            else held.subtract(privileges);
        }
    }
    if (!execute) return;
    for (Function* f : functions)
        for (const QString& role : roles) {
            if (grant) f->executors.insert(role);
            else f->executors.remove(role);
        }
}

// The stamping a trigger function does: "new.<column> := now();" lines, then "return new;".
QStringList stampedColumns(const QString& body, const Cursor& at)
{
    Cursor c(tokenize(body), body);
    QStringList columns;
    c.expect({ "begin" });
    while (c.accept({ "new" })) {
        c.expectSymbol(QStringLiteral("."));
        columns << c.name();
        c.expectSymbol(QStringLiteral(":="));
        c.expect({ "now" });
        c.expectSymbol(QStringLiteral("("));
        c.expectSymbol(QStringLiteral(")"));
        c.expectSymbol(QStringLiteral(";"));
    }
    if (!c.accept({ "return", "new" }) || !c.acceptSymbol(QStringLiteral(";")) || !c.accept({ "end" }) || !c.atEnd()
        || columns.isEmpty())
        at.fail(QStringLiteral("a trigger function that does more than set columns to now()"));
    return columns;
}

struct ParseState {
    QHash<QString, QString> triggerBodies; // "schema.name" -> body of a "returns trigger" function
};

void createFunction(Schema& schema, ParseState& state, Cursor& c)
{
    QString schemaName;
    Function f;
    f.name = c.qualifiedName(&schemaName);
    c.expectSymbol(QStringLiteral("("));
    if (!c.acceptSymbol(QStringLiteral(")"))) {
        do {
            c.accept({ "in" });
            Argument a;
            a.name = c.name();
            a.type = parseType(c);
            if (c.accept({ "default" }) || c.acceptSymbol(QStringLiteral("="))) {
                a.hasDefault = true;
                const Default d = parseDefault(c);
                if (d.kind == Default::Kind::Literal) a.defaultLiteral = d.literal;
                else if (d.kind != Default::Kind::None) c.fail(QStringLiteral("an argument default other than a literal"));
            }
            f.arguments << a;
        } while (c.acceptSymbol(QStringLiteral(",")));
        c.expectSymbol(QStringLiteral(")"));
    }
    c.expect({ "returns" });
    if (c.accept({ "table" })) {
        f.returns = QStringLiteral("table");
        c.expectSymbol(QStringLiteral("("));
        do {
            Column column;
            column.name = c.name();
            column.type = parseType(c);
            f.resultTable << column;
        } while (c.acceptSymbol(QStringLiteral(",")));
        c.expectSymbol(QStringLiteral(")"));
    } else if (c.accept({ "trigger" })) {
        f.returns = QStringLiteral("trigger");
    } else if (c.accept({ "void" })) {
        f.returns = QStringLiteral("void");
    } else {
        c.accept({ "setof" });
        f.returns = parseType(c).name();
    }
    QString body;
    while (!c.atEnd()) {
        const Token t = c.next();
        if (t.kind == TokenKind::DollarBody) body = t.text;
    }
    if (f.returns == u"trigger") {
        state.triggerBodies.insert(schemaName + u'.' + f.name, body);
        return;
    }
    if (schemaName != u"public") return;
    for (Function& existing : schema.functions) {
        if (existing.name != f.name) continue;
        // A replaced function keeps who may run it.
        f.executors = existing.executors;
        existing = f;
        return;
    }
    if (schema.functionsExecutableByPublic) f.executors.insert(QStringLiteral("public"));
    schema.functions << f;
}

void createTrigger(Schema& schema, const ParseState& state, Cursor& c)
{
    const QString name = c.name();
    if (!c.accept({ "before" })) c.fail(QStringLiteral("a trigger other than \"before\""));
    QSet<QString> events;
    do {
        events.insert(c.name());
    } while (c.accept({ "or" }));
    if (events != QSet<QString> { QStringLiteral("insert"), QStringLiteral("update") })
        c.fail(QStringLiteral("a trigger on other events than insert and update"));
    c.expect({ "on" });
    Table& table = existingTable(schema, c, c.qualifiedName());
    c.expect({ "for", "each", "row" });
    c.expect({ "execute" });
    if (!c.accept({ "function" })) c.expect({ "procedure" });
    QString schemaName;
    const QString function = c.qualifiedName(&schemaName);
    c.expectSymbol(QStringLiteral("("));
    c.expectSymbol(QStringLiteral(")"));
    const auto body = state.triggerBodies.constFind(schemaName + u'.' + function);
    if (body == state.triggerBodies.constEnd()) c.fail(QStringLiteral("no trigger function %1").arg(function));
    const QStringList columns = stampedColumns(*body, c);
    for (const QString& column : columns)
        if (!table.column(column)) c.fail(QStringLiteral("no column %1").arg(column));
    table.stampingTriggers.insert(name, columns);
}

void applyStatement(Schema& schema, ParseState& state, const QString& statement);

// "do $$ … $$": a loop over a list of names that runs format()ed statements is applied for each
// name; any other block must leave tables, keys, policies and grants alone.
void doBlock(Schema& schema, ParseState& state, Cursor& c)
{
    QString body;
    while (!c.atEnd()) {
        const Token t = c.next();
        if (t.kind == TokenKind::DollarBody) body = t.text;
    }
    Cursor b(tokenize(body), body);
    QString variable;
    if (b.accept({ "declare" })) {
        while (!b.isWord(QStringLiteral("begin")) && !b.atEnd()) b.next();
    }
    const bool loop = b.accept({ "begin", "foreach" });
    if (loop) {
        variable = b.name();
        b.expect({ "in", "array", "array" });
        b.expectSymbol(QStringLiteral("["));
        QStringList names;
        do {
            const Token t = b.next();
            if (t.kind != TokenKind::String) b.fail(QStringLiteral("a list of other than texts"));
            names << t.text;
        } while (b.acceptSymbol(QStringLiteral(",")));
        b.expectSymbol(QStringLiteral("]"));
        b.expect({ "loop" });
        QStringList templates;
        while (b.accept({ "execute", "format" })) {
            b.expectSymbol(QStringLiteral("("));
            const Token t = b.next();
            if (t.kind != TokenKind::String) b.fail(QStringLiteral("a format other than a text"));
            b.expectSymbol(QStringLiteral(","));
            if (b.name() != variable) b.fail(QStringLiteral("a format of other than the loop's name"));
            b.expectSymbol(QStringLiteral(")"));
            b.expectSymbol(QStringLiteral(";"));
            templates << t.text;
        }
        if (b.accept({ "end", "loop" }) && b.acceptSymbol(QStringLiteral(";")) && b.accept({ "end" }) && b.atEnd()) {
            for (const QString& name : names)
                for (QString statement : templates) {
                    if (statement.count(QStringLiteral("%I")) != statement.count(u'%'))
                        b.fail(QStringLiteral("a format with other than %I"));
                    applyStatement(schema, state, statement.replace(QStringLiteral("%I"), name));
                }
            return;
        }
    }
    static const QRegularExpression changesTables(
        QStringLiteral("\\b(create\\s+table|add\\s+(column|constraint)|drop\\s+(column|table|constraint)|"
                       "create\\s+(unique\\s+)?index|(create|drop)\\s+policy|row\\s+level\\s+security|"
                       "(grant|revoke)\\b[^;]*\\bon\\s+(table|all\\s+tables))"),
        QRegularExpression::CaseInsensitiveOption);
    if (changesTables.match(body).hasMatch()) c.fail(QStringLiteral("a block that changes tables in a way the model cannot follow"));
}

void applyStatement(Schema& schema, ParseState& state, const QString& statement)
{
    Cursor c(tokenize(statement), statement);
    if (c.atEnd()) return;
    if (c.accept({ "create", "table" })) return createTable(schema, c);
    if (c.accept({ "alter", "table" })) return alterTable(schema, c);
    if (c.accept({ "create", "unique", "index" })) return createIndex(schema, c, true);
    if (c.accept({ "create", "index" })) return createIndex(schema, c, false);
    if (c.accept({ "create", "policy" })) return createPolicy(schema, c);
    if (c.accept({ "drop", "policy" })) return dropPolicy(schema, c);
    if (c.accept({ "grant" })) return grantOrRevoke(schema, c, true);
    if (c.accept({ "revoke" })) return grantOrRevoke(schema, c, false);
    if (c.accept({ "create", "or", "replace", "function" }) || c.accept({ "create", "function" }))
        return createFunction(schema, state, c);
    if (c.accept({ "create", "or", "replace", "trigger" }) || c.accept({ "create", "trigger" }))
        return createTrigger(schema, state, c);
    if (c.accept({ "do" })) return doBlock(schema, state, c);
    if (c.accept({ "drop", "trigger" })) {
        const bool ifExists = c.accept({ "if", "exists" });
        const QString name = c.name();
        c.expect({ "on" });
        Table& table = existingTable(schema, c, c.qualifiedName());
        if (table.stampingTriggers.remove(name) == 0 && !ifExists) c.fail(QStringLiteral("no trigger %1").arg(name));
        return;
    }
    if (c.accept({ "drop", "index" })) {
        const bool ifExists = c.accept({ "if", "exists" });
        const QString name = c.qualifiedName();
        qsizetype removed = 0;
        for (Table& t : schema.tables) removed += t.indexes.removeIf([&](const Index& i) { return i.name == name; });
        if (removed == 0 && !ifExists) c.fail(QStringLiteral("no index %1").arg(name));
        return;
    }
    if (c.accept({ "drop", "table" })) {
        const bool ifExists = c.accept({ "if", "exists" });
        const QString name = c.qualifiedName();
        if (schema.tables.removeIf([&](const Table& t) { return t.name == name; }) == 0 && !ifExists)
            c.fail(QStringLiteral("no table %1").arg(name));
        return;
    }
    if (c.accept({ "drop", "function" })) {
        c.accept({ "if", "exists" });
        QString schemaName;
        const QString name = c.qualifiedName(&schemaName);
        if (schemaName == u"public") schema.functions.removeIf([&](const Function& f) { return f.name == name; });
        return;
    }
    if (c.accept({ "alter", "default", "privileges" })) {
        // Only what PUBLIC may run is followed: the request roles get tables by name.
        const QString text = statement.simplified().toLower();
        if (text.contains(QLatin1String("revoke execute on functions from public")))
            schema.functionsExecutableByPublic = false;
        else if (text.contains(QLatin1String("grant execute on functions to public")))
            schema.functionsExecutableByPublic = true;
        return;
    }
    // Statements that change nothing the local backend serves.
    static const std::vector<std::vector<const char*>> unrelated {
        { "create", "schema" }, { "create", "extension" }, { "create", "role" }, { "alter", "role" },
        { "drop", "role" },     { "alter", "function" },   { "comment", "on" },  { "notify" },
        { "select" },           { "set" },                 { "reset" },          { "analyze" },
        { "vacuum" },
    };
    for (const auto& words : unrelated)
        if (c.accept(words)) return;
    c.fail(QStringLiteral("a statement the local backend cannot follow"));
}

} // namespace

Expr parseExpression(const QString& text)
{
    return expressionOf(tokenize(text), text);
}

void applyMigrations(Schema& schema, const QList<QPair<QString, QString>>& migrations)
{
    ParseState state;
    for (const auto& [fileName, sql] : migrations) {
        try {
            for (const QString& statement : splitStatements(sql)) applyStatement(schema, state, statement);
        } catch (const SchemaError& e) {
            throw SchemaError(fileName.toStdString() + ": " + e.what());
        }
    }
}

} // namespace corvel::db
