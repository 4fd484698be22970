#include "localbackend/LocalBackend.h"

#include "core/Clock.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace corvel {

// ---------------------------------------------------------------------------------------------
// Requests and responses

QByteArray LocalRequest::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

bool LocalRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString LocalRequest::queryValue(const QString& name) const
{
    for (const auto& [n, v] : query)
        if (n == name) return v;
    return {};
}

QStringList LocalRequest::queryValues(const QString& name) const
{
    QStringList out;
    for (const auto& [n, v] : query)
        if (n == name) out << v;
    return out;
}

bool LocalRequest::hasQuery(const QString& name) const
{
    for (const auto& q : query)
        if (q.first == name) return true;
    return false;
}

QJsonValue LocalRequest::json() const
{
    const auto doc = QJsonDocument::fromJson('[' + body + ']');
    if (!doc.isArray() || doc.array().size() != 1) return QJsonValue(QJsonValue::Null);
    return doc.array().at(0);
}

LocalResponse LocalResponse::json(int status, const QJsonValue& value)
{
    LocalResponse r;
    r.status = status;
    if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else {
        const auto wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
        r.body = wrapped.mid(1, wrapped.size() - 2);
    }
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return r;
}

LocalResponse LocalResponse::empty(int status)
{
    LocalResponse r;
    r.status = status;
    return r;
}

namespace {

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (auto& b : raw) b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

QString lowerUuid(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

// Argon2id with a fresh salt. A backend that keeps its users on disk pays the interactive
// cost; one that lives in memory (tests, the throwaway demo) the least the library allows.
QString hashPassword(const QString& password, bool onDisk)
{
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const auto ops = onDisk ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    const auto memory = onDisk ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
    if (crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()), ops, memory) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(hash);
}

bool passwordMatches(const QString& hash, const QString& password)
{
    const QByteArray stored = hash.toLatin1();
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), plain.constData(), static_cast<unsigned long long>(plain.size())) == 0;
}

QJsonValue jsonOrNull(const QString& text)
{
    return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

bool containsNul(const QJsonValue& value)
{
    if (value.isString()) return value.toString().contains(QChar(0));
    if (value.isArray()) {
        for (const auto& v : value.toArray())
            if (containsNul(v)) return true;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.key().contains(QChar(0)) || containsNul(it.value())) return true;
    }
    return false;
}

LocalResponse pgError(int status, const QString& code, const QString& message, const QString& details = {},
                     const QString& hint = {})
{
    return LocalResponse::json(status, QJsonObject { { QStringLiteral("code"), code },
                                                    { QStringLiteral("details"), jsonOrNull(details) },
                                                    { QStringLiteral("hint"), jsonOrNull(hint) },
                                                    { QStringLiteral("message"), message } });
}

LocalResponse authError(int status, const QString& errorCode, const QString& message)
{
    return LocalResponse::json(status, QJsonObject { { QStringLiteral("code"), status },
                                                    { QStringLiteral("error_code"), errorCode },
                                                    { QStringLiteral("msg"), message } });
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 406: return "Not Acceptable";
    case 409: return "Conflict";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

QString decodeComponent(QByteArray part)
{
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

// --- values as the database compares them ----------------------------------------------------

bool looksLikeUuid(const QString& s)
{
    return s.size() == 36 && !QUuid(s).isNull();
}

std::optional<QDateTime> asTimestamp(const QString& s)
{
    if (s.size() < 19 || !s.at(0).isDigit() || s.at(10) != QLatin1Char('T')) return std::nullopt;
    auto t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    return t;
}

QString textOf(const QJsonValue& v)
{
    if (v.isString()) return v.toString();
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    const auto wrapped = QJsonDocument(QJsonArray { v }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// <0, 0, >0 like a comparison of the two values as the column type would compare them.
int compareText(const QJsonValue& value, const QString& text)
{
    if (value.isDouble()) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok) return value.toDouble() < d ? -1 : value.toDouble() > d ? 1 : 0;
    }
    if (value.isBool()) {
        const int a = value.toBool() ? 1 : 0;
        const int b = text == QLatin1String("true") ? 1 : 0;
        return a - b;
    }
    const QString s = textOf(value);
    if (looksLikeUuid(s) && looksLikeUuid(text)) return QUuid(s) == QUuid(text) ? 0 : s.compare(text, Qt::CaseInsensitive);
    const auto a = asTimestamp(s);
    const auto b = asTimestamp(text);
    if (a && b) return *a < *b ? -1 : *a > *b ? 1 : 0;
    return s.compare(text);
}

int compareValues(const QJsonValue& a, const QJsonValue& b)
{
    if (a.isDouble() && b.isDouble()) return a.toDouble() < b.toDouble() ? -1 : a.toDouble() > b.toDouble() ? 1 : 0;
    return compareText(a, textOf(b));
}

bool isNull(const QJsonValue& v)
{
    return v.isNull() || v.isUndefined();
}

// --- the filter grammar ------------------------------------------------------------------------

struct Condition {
    bool negated = false;
    QString group; // "or" / "and" for groups, empty for a column condition
    QList<Condition> children;
    QString column;
    QString op;
    QStringList values;
};

struct ParseError {
    QString message;
};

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

Condition parseTopLevel(const QString& key, const QString& value)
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

QRegularExpression likePattern(const QString& pattern, bool caseInsensitive)
{
    QString re;
    for (const QChar ch : pattern) {
        if (ch == QLatin1Char('*') || ch == QLatin1Char('%'))
            re += QStringLiteral(".*");
        else if (ch == QLatin1Char('_'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(ch));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                              : QRegularExpression::NoPatternOption);
}

// SQL's three-valued logic: nullopt is "unknown", and only true lets a row through.
std::optional<bool> evaluate(const Condition& c, const QJsonObject& row)
{
    std::optional<bool> result;
    if (!c.group.isEmpty()) {
        const bool isOr = c.group == QLatin1String("or");
        bool unknown = false;
        result = !isOr;
        for (const auto& child : c.children) {
            const auto r = evaluate(child, row);
            if (!r) {
                unknown = true;
            } else if (*r == isOr) {
                result = isOr;
                unknown = false;
                break;
            }
        }
        if (unknown) result.reset();
    } else {
        const auto v = row.value(c.column);
        const QString& first = c.values.value(0);
        if (c.op == QLatin1String("is")) {
            if (first == QLatin1String("null") || first == QLatin1String("unknown"))
                result = isNull(v);
            else
                result = v.isBool() && v.toBool() == (first == QLatin1String("true"));
        } else if (isNull(v)) {
            result.reset();
        } else if (c.op == QLatin1String("in")) {
            result = std::any_of(c.values.begin(), c.values.end(),
                                 [&](const QString& x) { return compareText(v, x) == 0; });
        } else if (c.op == QLatin1String("like") || c.op == QLatin1String("ilike")) {
            result = likePattern(first, c.op == QLatin1String("ilike")).match(textOf(v)).hasMatch();
        } else {
            const int cmp = compareText(v, first);
            if (c.op == QLatin1String("eq")) result = cmp == 0;
            if (c.op == QLatin1String("neq")) result = cmp != 0;
            if (c.op == QLatin1String("gt")) result = cmp > 0;
            if (c.op == QLatin1String("gte")) result = cmp >= 0;
            if (c.op == QLatin1String("lt")) result = cmp < 0;
            if (c.op == QLatin1String("lte")) result = cmp <= 0;
        }
    }
    if (c.negated && result) result = !*result;
    return result;
}

void collectColumns(const Condition& c, QStringList& out)
{
    if (!c.group.isEmpty()) {
        for (const auto& child : c.children) collectColumns(child, out);
    } else {
        out << c.column;
    }
}

struct OrderTerm {
    QString column;
    bool ascending = true;
    bool nullsFirst = false;
};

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

QJsonObject project(const QJsonObject& row, const QStringList& columns)
{
    if (columns.isEmpty() || columns == QStringList { QStringLiteral("*") }) return row;
    QJsonObject out;
    for (const auto& c : columns) {
        if (c == QLatin1String("*")) {
            for (auto it = row.begin(); it != row.end(); ++it) out.insert(it.key(), it.value());
            continue;
        }
        const int colon = c.indexOf(QLatin1Char(':'));
        const QString alias = colon < 0 ? c : c.left(colon);
        const QString name = colon < 0 ? c : c.mid(colon + 1);
        const auto v = row.value(name);
        out.insert(alias, v.isUndefined() ? QJsonValue(QJsonValue::Null) : v);
    }
    return out;
}

bool sameKey(const QJsonObject& a, const QJsonObject& b, const QStringList& key)
{
    for (const auto& column : key) {
        const auto x = a.value(column);
        const auto y = b.value(column);
        if (isNull(x) || isNull(y)) return false; // NULLs never conflict
        if (compareValues(x, y) != 0) return false;
    }
    return true;
}

bool sameColumns(QStringList a, QStringList b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The HTTP side

class LocalBackend::Connection : public QObject {
public:
    Connection(QTcpSocket* socket, LocalBackend* backend)
        : QObject(socket)
        , m_socket(socket)
        , m_backend(backend)
    {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void read()
    {
        m_buffer += m_socket->readAll();
        while (!m_socket->property("stalled").toBool()) {
            const int end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) return;
            const auto head = m_buffer.left(end).split('\n');
            LocalRequest request;
            const auto line = head.value(0).trimmed().split(' ');
            request.method = line.value(0);
            const QByteArray target = line.value(1);
            const int q = target.indexOf('?');
            request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(q < 0 ? target : target.left(q)));
            request.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
            for (const auto& part : request.rawQuery.split('&')) {
                if (part.isEmpty()) continue;
                const int eq = part.indexOf('=');
                request.query.append({ decodeComponent(eq < 0 ? part : part.left(eq)),
                                       eq < 0 ? QString() : decodeComponent(part.mid(eq + 1)) });
            }
            qsizetype length = 0;
            for (int i = 1; i < head.size(); ++i) {
                const auto h = head.at(i).trimmed();
                const int colon = h.indexOf(':');
                if (colon <= 0) continue;
                const auto name = h.left(colon).trimmed();
                const auto value = h.mid(colon + 1).trimmed();
                request.headers.append({ name, value });
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
            }
            if (m_buffer.size() < end + 4 + length) return;
            request.body = m_buffer.mid(end + 4, length);
            m_buffer.remove(0, end + 4 + length);
            m_backend->handle(m_socket, request);
        }
    }

    QTcpSocket* m_socket;
    LocalBackend* m_backend;
    QByteArray m_buffer;
};

LocalBackend::LocalBackend(const Clock* clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LocalBackend::onNewConnection);
    if (sodium_init() < 0) qFatal("libsodium could not start");
}

LocalBackend::~LocalBackend() = default;

bool LocalBackend::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 LocalBackend::port() const
{
    return m_server->serverPort();
}

QUrl LocalBackend::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

QDateTime LocalBackend::now() const
{
    return (m_clock ? *m_clock : Clock::system()).now();
}

void LocalBackend::onNewConnection()
{
    while (auto* socket = m_server->nextPendingConnection()) new Connection(socket, this);
}

void LocalBackend::handle(QTcpSocket* socket, const LocalRequest& request)
{
    if (m_keepsLog) m_requests.append(request);
    Q_EMIT requestReceived(request);
    if (m_holdPrefix && request.path.startsWith(*m_holdPrefix)) {
        m_held.append({QPointer<QTcpSocket>(socket), request});
        return;
    }
    answer(socket, request);
}

void LocalBackend::holdAnswers(const QString& pathPrefix)
{
    m_holdPrefix = pathPrefix;
}

void LocalBackend::releaseHeld()
{
    m_holdPrefix.reset();
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, request] : held) {
        if (socket) answer(socket, request);
    }
}

void LocalBackend::releaseFirstHeld(int count)
{
    for (int i = 0; i < count && !m_held.isEmpty(); ++i) {
        const auto [socket, request] = m_held.takeFirst();
        if (socket) answer(socket, request);
    }
}

void LocalBackend::answer(QTcpSocket* socket, const LocalRequest& request)
{
    LocalResponse response;
    bool overridden = false;
    for (int i = 0; i < m_overrides.size(); ++i) {
        auto& o = m_overrides[i];
        if (!request.path.startsWith(o.pathPrefix) || (o.matches && !o.matches(request))) continue;
        const auto failure = o.failure;
        response = o.response;
        if (o.remaining > 0 && --o.remaining == 0) m_overrides.removeAt(i);
        if (failure) {
            switch (*failure) {
            case Failure::ServerError:
                response = pgError(500, QStringLiteral("XX000"), QStringLiteral("internal server error"));
                break;
            case Failure::NoAnswer:
                socket->setProperty("stalled", true);
                return;
            case Failure::Garbage:
                socket->write("\x01\x02 this is not HTTP \xff\r\n\r\n");
                socket->flush();
                socket->disconnectFromHost();
                return;
            case Failure::Disconnect:
                socket->abort();
                return;
            case Failure::CutOff:
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 64\r\n\r\n[{\"id\":");
                socket->flush();
                socket->disconnectFromHost();
                return;
            }
        }
        overridden = true;
        break;
    }
    if (!overridden) response = dispatch(request);
    // The answer goes out only once what the request changed is on disk.
    try {
        persist();
    } catch (const std::exception& e) {
        qWarning("local backend: %s", e.what());
        loadFromDatabase();
        response = pgError(500, QStringLiteral("58030"), QStringLiteral("could not write to the data file"));
    }

    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    bool hasType = false;
    for (const auto& [name, value] : response.headers) {
        out += name + ": " + value + "\r\n";
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) hasType = true;
    }
    if (!hasType && !response.body.isEmpty()) out += "Content-Type: application/json; charset=utf-8\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: keep-alive\r\n\r\n";
    out += response.body;
    socket->write(out);
}

std::optional<LocalResponse> LocalBackend::authenticate(const LocalRequest& request, Caller& caller, bool restShape) const
{
    const auto authorization = request.header("Authorization");
    if (authorization.isEmpty()) return std::nullopt;
    if (!authorization.startsWith("Bearer "))
        return restShape ? pgError(401, QStringLiteral("PGRST301"), QStringLiteral("Invalid authorization header"))
                         : authError(401, QStringLiteral("bad_jwt"), QStringLiteral("invalid JWT"));
    const QString token = QString::fromUtf8(authorization.mid(7));
    if (token == m_anonKey) return std::nullopt;
    const auto it = m_accessTokens.constFind(token);
    if (it == m_accessTokens.constEnd())
        return restShape ? pgError(401, QStringLiteral("PGRST301"), QStringLiteral("Expected 3 parts in JWT; got 1"))
                         : authError(401, QStringLiteral("bad_jwt"),
                                     QStringLiteral("invalid JWT: unable to parse or verify signature"));
    if (it->expiresAt <= now())
        return restShape ? pgError(401, QStringLiteral("PGRST303"), QStringLiteral("JWT expired"))
                         : authError(401, QStringLiteral("bad_jwt"),
                                     QStringLiteral("invalid JWT: unable to parse or verify signature, token has "
                                                    "invalid claims: token is expired"));
    caller.anonymous = false;
    caller.user = it->user;
    caller.sessionId = it->sessionId;
    return std::nullopt;
}

LocalResponse LocalBackend::dispatch(const LocalRequest& request)
{
    const bool isFunction = request.path.startsWith(QLatin1String("/functions/v1/"));
    if (!isFunction && request.header("apikey") != m_anonKey.toUtf8())
        return LocalResponse::json(401, QJsonObject { { QStringLiteral("message"), QStringLiteral("Invalid API key") } });

    if (request.path.startsWith(QLatin1String("/auth/v1/"))) return auth(request);

    Caller caller;
    if (request.path.startsWith(QLatin1String("/rest/v1/"))) {
        if (auto denied = authenticate(request, caller, true)) return *denied;
        return rest(request, caller);
    }
    if (isFunction) {
        if (!request.hasHeader("Authorization"))
            return LocalResponse::json(401, QJsonObject { { QStringLiteral("code"), 401 },
                                                         { QStringLiteral("message"),
                                                           QStringLiteral("Missing authorization header") } });
        if (authenticate(request, caller, false))
            return LocalResponse::json(
                401, QJsonObject { { QStringLiteral("code"), 401 }, { QStringLiteral("message"), QStringLiteral("Invalid JWT") } });
        return function(request, caller);
    }
    return LocalResponse::json(404, QJsonObject { { QStringLiteral("message"), QStringLiteral("no Route matched with those values") } });
}

// ---------------------------------------------------------------------------------------------
// Auth

QUuid LocalBackend::addUser(const QString& email, const QString& password, QUuid id)
{
    const QString hash = hashPassword(password, m_database != nullptr);
    m_users.insert(email.toLower(), { hash, id });
    m_emails.insert(id, email);
    m_pendingUsers.append(BackendDatabase::User { id, email, hash });
    persist();
    return id;
}

QJsonObject LocalBackend::newSession(const QUuid& user, const QString& sessionId)
{
    const QString access = QStringLiteral("local-access-") + randomHex(16);
    const QString refresh = QStringLiteral("local-refresh-") + randomHex(12);
    const auto expiresAt = now().addSecs(m_tokenLifetime);
    m_sessions[sessionId] = Session { user, refresh };
    m_accessTokens.insert(access, AccessToken { sessionId, user, expiresAt });
    m_pendingSessions.append(BackendDatabase::Session { sessionId, user, refresh });
    m_pendingTokens.append(BackendDatabase::AccessToken { access, sessionId, user, expiresAt });
    return QJsonObject {
        { QStringLiteral("access_token"), access },
        { QStringLiteral("token_type"), QStringLiteral("bearer") },
        { QStringLiteral("expires_in"), m_tokenLifetime },
        { QStringLiteral("expires_at"), expiresAt.toSecsSinceEpoch() },
        { QStringLiteral("refresh_token"), refresh },
        { QStringLiteral("user"),
          QJsonObject { { QStringLiteral("id"), lowerUuid(user) },
                        { QStringLiteral("aud"), QStringLiteral("authenticated") },
                        { QStringLiteral("role"), QStringLiteral("authenticated") },
                        { QStringLiteral("email"), m_emails.value(user) } } },
    };
}

AuthSession LocalBackend::issueSession(const QUuid& user, qint64 lifetimeSeconds)
{
    const qint64 saved = m_tokenLifetime;
    m_tokenLifetime = lifetimeSeconds;
    const auto json = newSession(user, randomHex(8));
    m_tokenLifetime = saved;
    persist();
    return *AuthSession::fromTokenResponse(json, now());
}

void LocalBackend::expireAccessTokens()
{
    const auto past = now().addSecs(-1);
    for (auto& t : m_accessTokens) t.expiresAt = past;
}

void LocalBackend::revokeSessions(const QUuid& user)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it->user == user) {
            m_endedSessions.append(it.key());
            it = m_sessions.erase(it);
        } else {
            ++it;
        }
    }
    persist();
}

bool LocalBackend::isRefreshTokenValid(const QString& refreshToken) const
{
    return std::any_of(m_sessions.begin(), m_sessions.end(),
                       [&](const Session& s) { return s.refreshToken == refreshToken; });
}

int LocalBackend::sessionCount(const QUuid& user) const
{
    return static_cast<int>(std::count_if(m_sessions.begin(), m_sessions.end(),
                                          [&](const Session& s) { return s.user == user; }));
}

LocalResponse LocalBackend::auth(const LocalRequest& request)
{
    const QString route = request.path.mid(QStringLiteral("/auth/v1").size());
    const auto body = request.json().toObject();

    if (route == QLatin1String("/token") && request.method == "POST") {
        const auto grant = request.queryValue(QStringLiteral("grant_type"));
        if (grant == QLatin1String("password")) {
            const auto email = body.value(QStringLiteral("email")).toString().toLower();
            const auto it = m_users.constFind(email);
            if (it == m_users.constEnd() || !passwordMatches(it->first, body.value(QStringLiteral("password")).toString()))
                return authError(400, QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials"));
            return LocalResponse::json(200, newSession(it->second, randomHex(8)));
        }
        if (grant == QLatin1String("refresh_token")) {
            const auto token = body.value(QStringLiteral("refresh_token")).toString();
            for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
                if (it->refreshToken == token) {
                    const auto user = it->user;
                    const auto sessionId = it.key();
                    return LocalResponse::json(200, newSession(user, sessionId)); // rotates the token
                }
            }
            return authError(400, QStringLiteral("refresh_token_not_found"),
                             QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
        }
        return authError(400, QStringLiteral("unsupported_grant_type"), QStringLiteral("unsupported grant type"));
    }

    Caller caller;
    if (auto denied = authenticate(request, caller, false)) return *denied;
    if (route == QLatin1String("/logout") && request.method == "POST") {
        if (caller.anonymous) return authError(401, QStringLiteral("no_authorization"), QStringLiteral("This endpoint requires a valid Bearer token"));
        const auto scope = request.queryValue(QStringLiteral("scope"));
        if (!scope.isEmpty() && scope != QLatin1String("global") && scope != QLatin1String("local")
            && scope != QLatin1String("others"))
            return authError(400, QStringLiteral("validation_failed"), QStringLiteral("Unsupported logout scope"));
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            const bool mine = it.key() == *caller.sessionId;
            const bool remove = it->user == *caller.user
                && (scope == QLatin1String("global") || (scope == QLatin1String("others") ? !mine : mine));
            if (remove) m_endedSessions.append(it.key());
            it = remove ? m_sessions.erase(it) : std::next(it);
        }
        return LocalResponse::empty(204);
    }
    if (route == QLatin1String("/user") && request.method == "GET") {
        if (caller.anonymous) return authError(401, QStringLiteral("no_authorization"), QStringLiteral("This endpoint requires a valid Bearer token"));
        return LocalResponse::json(200, QJsonObject { { QStringLiteral("id"), lowerUuid(*caller.user) },
                                                     { QStringLiteral("email"), m_emails.value(*caller.user) } });
    }
    return authError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
}

// ---------------------------------------------------------------------------------------------
// Tables

void LocalBackend::defineTable(const QString& name, LocalTable table)
{
    m_tables[name].spec = std::move(table);
}

void LocalBackend::defineAppTables()
{
    LocalTable blocks;
    blocks.ownerColumn = QStringLiteral("user_id");
    blocks.defaults = QJsonObject { { QStringLiteral("source"), QStringLiteral("mac") },
                                    { QStringLiteral("pinned"), false } };
    blocks.columns = QStringList { QStringLiteral("id"), QStringLiteral("user_id"), QStringLiteral("started_at"),
                                   QStringLiteral("ended_at"), QStringLiteral("app_name"), QStringLiteral("window_title"),
                                   QStringLiteral("url"), QStringLiteral("ocr_summary"), QStringLiteral("project_id"),
                                   QStringLiteral("source"), QStringLiteral("created_at"),
                                   QStringLiteral("activity_summary"), QStringLiteral("activity_confidence"),
                                   QStringLiteral("inferred_project_id"), QStringLiteral("pinned"),
                                   QStringLiteral("work_context"), QStringLiteral("device_id"),
                                   QStringLiteral("device_name"), QStringLiteral("input_minutes") };
    defineTable(QStringLiteral("focus_activity_blocks"), blocks);

    LocalTable devices;
    devices.primaryKey = { QStringLiteral("id") };
    devices.generateId = true;
    devices.uniqueKeys = { { QStringLiteral("user_id"), QStringLiteral("device_id") } };
    devices.ownerColumn = QStringLiteral("user_id");
    devices.columns = { QStringLiteral("id"),    QStringLiteral("user_id"),     QStringLiteral("device_id"),
                        QStringLiteral("name"),  QStringLiteral("model"),       QStringLiteral("app_version"),
                        QStringLiteral("last_seen_at") };
    defineTable(QStringLiteral("focus_devices"), devices);

    LocalTable events;
    events.generateId = true;
    events.ownerColumn = QStringLiteral("user_id");
    events.columns = { QStringLiteral("id"),          QStringLiteral("user_id"),   QStringLiteral("surface"),
                       QStringLiteral("event_type"),  QStringLiteral("target_kind"), QStringLiteral("target_id"),
                       QStringLiteral("payload"),     QStringLiteral("created_at") };
    defineTable(QStringLiteral("companion_events"), events);

    defineHanilTables();
    defineTodoTables();

    LocalTable reports;
    reports.ownerColumn = QStringLiteral("user_id");
    reports.columns = { QStringLiteral("id"),         QStringLiteral("user_id"),    QStringLiteral("report_type"),
                        QStringLiteral("period_start"), QStringLiteral("period_end"), QStringLiteral("content"),
                        QStringLiteral("created_at") };
    defineTable(QStringLiteral("focus_reports"), reports);
}

void LocalBackend::defineHanilTables()
{
    auto ownedTable = [](QStringList primaryKey, QStringList columns) {
        LocalTable t;
        t.primaryKey = std::move(primaryKey);
        t.ownerColumn = QStringLiteral("user_id");
        t.columns = std::move(columns);
        return t;
    };
    defineTable(QStringLiteral("hanil"),
                ownedTable({ QStringLiteral("id") },
                           { QStringLiteral("id"), QStringLiteral("user_id"), QStringLiteral("name"),
                             QStringLiteral("summary"), QStringLiteral("kind"), QStringLiteral("status"),
                             QStringLiteral("project_id"), QStringLiteral("todo_id"), QStringLiteral("category"),
                             QStringLiteral("first_day"), QStringLiteral("last_day"),
                             QStringLiteral("total_minutes"), QStringLiteral("cues"), QStringLiteral("locked") }));
    defineTable(QStringLiteral("hanil_minutes"),
                ownedTable({ QStringLiteral("hanil_id"), QStringLiteral("day"), QStringLiteral("hour") },
                           { QStringLiteral("user_id"), QStringLiteral("hanil_id"), QStringLiteral("day"),
                             QStringLiteral("hour"), QStringLiteral("minutes") }));
    defineTable(QStringLiteral("hanil_days"),
                ownedTable({ QStringLiteral("user_id"), QStringLiteral("day") },
                           { QStringLiteral("user_id"), QStringLiteral("day"), QStringLiteral("hours"),
                             QStringLiteral("allocation"), QStringLiteral("work_minutes"),
                             QStringLiteral("rest_minutes"), QStringLiteral("calendar"), QStringLiteral("verdict"),
                             QStringLiteral("best_hour") }));
    defineTable(QStringLiteral("hanil_suggestions"),
                ownedTable({ QStringLiteral("id") },
                           { QStringLiteral("id"), QStringLiteral("user_id"), QStringLiteral("kind"),
                             QStringLiteral("title"), QStringLiteral("hanil_ids"), QStringLiteral("project_id"),
                             QStringLiteral("minutes"), QStringLiteral("day"), QStringLiteral("status") }));
}

// "todos", "todo_categories" and "focus_projects" as the to-do and project repositories use them.
void LocalBackend::defineTodoTables()
{
    LocalTable todos;
    todos.generateId = true;
    todos.ownerColumn = QStringLiteral("user_id");
    todos.defaults = QJsonObject { { QStringLiteral("source"), QStringLiteral("user") },
                                   { QStringLiteral("is_completed"), false } };
    todos.columns = { QStringLiteral("id"),           QStringLiteral("user_id"),         QStringLiteral("title"),
                      QStringLiteral("memo"),         QStringLiteral("is_completed"),    QStringLiteral("urgency"),
                      QStringLiteral("due_date"),     QStringLiteral("category"),        QStringLiteral("goal_id"),
                      QStringLiteral("source"),       QStringLiteral("reminder_offset"), QStringLiteral("reminder_source"),
                      QStringLiteral("status"),       QStringLiteral("status_changed_at"), QStringLiteral("created_at"),
                      QStringLiteral("updated_at"),   QStringLiteral("is_active"),       QStringLiteral("position") };
    todos.createdAtColumn = QStringLiteral("created_at");
    todos.updatedAtColumn = QStringLiteral("updated_at");
    defineTable(QStringLiteral("todos"), todos);

    LocalTable categories;
    categories.generateId = true;
    categories.ownerColumn = QStringLiteral("user_id");
    categories.ownerFromCaller = true;
    categories.columns = { QStringLiteral("id"), QStringLiteral("user_id"), QStringLiteral("name"),
                           QStringLiteral("position"), QStringLiteral("created_at") };
    categories.createdAtColumn = QStringLiteral("created_at");
    defineTable(QStringLiteral("todo_categories"), categories);

    LocalTable projects;
    projects.generateId = true;
    projects.ownerColumn = QStringLiteral("user_id");
    projects.ownerFromCaller = true;
    projects.defaults = QJsonObject { { QStringLiteral("status"), QStringLiteral("active") } };
    projects.columns = { QStringLiteral("id"),     QStringLiteral("user_id"),       QStringLiteral("name"),
                         QStringLiteral("color"),  QStringLiteral("goal_id"),       QStringLiteral("mapping_rules"),
                         QStringLiteral("status"), QStringLiteral("description"),   QStringLiteral("created_at") };
    projects.createdAtColumn = QStringLiteral("created_at");
    defineTable(QStringLiteral("focus_projects"), projects);

    LocalTable goals;
    goals.generateId = true;
    goals.ownerColumn = QStringLiteral("user_id");
    goals.defaults = QJsonObject { { QStringLiteral("status"), QStringLiteral("active") } };
    goals.columns = { QStringLiteral("id"),           QStringLiteral("user_id"),            QStringLiteral("title"),
                      QStringLiteral("description"),  QStringLiteral("type"),               QStringLiteral("year"),
                      QStringLiteral("percentage"),   QStringLiteral("monthly_status"),     QStringLiteral("monthly_progress"),
                      QStringLiteral("target_value"), QStringLiteral("target_unit"),        QStringLiteral("target_date"),
                      QStringLiteral("target_date_source"), QStringLiteral("priority_rank"), QStringLiteral("status"),
                      QStringLiteral("created_at") };
    goals.createdAtColumn = QStringLiteral("created_at");
    defineTable(QStringLiteral("goals"), goals);

    LocalTable yearTexts;
    yearTexts.generateId = true;
    yearTexts.ownerColumn = QStringLiteral("user_id");
    yearTexts.columns = { QStringLiteral("id"), QStringLiteral("user_id"), QStringLiteral("year"), QStringLiteral("content") };
    defineTable(QStringLiteral("year_goal_texts"), yearTexts);
}

QString LocalBackend::open(const QString& path)
{
    try {
        m_database = std::make_unique<BackendDatabase>(path);
        loadFromDatabase();
    } catch (const std::exception& e) {
        m_database.reset();
        return QString::fromStdString(e.what());
    }
    return {};
}

void LocalBackend::loadFromDatabase()
{
    if (!m_database) return;
    m_pendingRows.clear();
    m_pendingUsers.clear();
    m_pendingSessions.clear();
    m_endedSessions.clear();
    m_pendingTokens.clear();
    const auto contents = m_database->load(now());
    m_users.clear();
    m_emails.clear();
    for (const auto& u : contents.users) {
        m_users.insert(u.email.toLower(), { u.passwordHash, u.id });
        m_emails.insert(u.id, u.email);
    }
    m_sessions.clear();
    for (const auto& s : contents.sessions) m_sessions.insert(s.id, Session { s.user, s.refreshToken });
    m_accessTokens.clear();
    for (const auto& t : contents.accessTokens) m_accessTokens.insert(t.token, AccessToken { t.sessionId, t.user, t.expiresAt });
    for (auto& table : m_tables) table.rows = QJsonArray();
    for (auto it = contents.rows.begin(); it != contents.rows.end(); ++it) {
        QJsonArray rows;
        for (const auto& r : it.value()) rows.append(r);
        m_tables[it.key()].rows = rows;
    }
}

void LocalBackend::noteRowChange(const QString& table, const std::optional<QJsonObject>& before,
                                 const std::optional<QJsonObject>& after)
{
    if (!m_database) return;
    // A row is stored under its primary key; one seeded without it, under its whole content.
    const QStringList primaryKey = m_tables.value(table).spec.primaryKey;
    auto keyOf = [&](const QJsonObject& row) {
        QJsonArray key;
        for (const auto& column : primaryKey) {
            const auto v = row.value(column);
            if (isNull(v)) return QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
            const QString text = textOf(v);
            key.append(looksLikeUuid(text) ? text.toLower() : text);
        }
        return QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
    };
    const std::optional<QString> oldKey = before ? std::optional<QString>(keyOf(*before)) : std::nullopt;
    const std::optional<QString> newKey = after ? std::optional<QString>(keyOf(*after)) : std::nullopt;
    if (oldKey && oldKey != newKey) m_pendingRows.append(BackendDatabase::RowChange { table, *oldKey, std::nullopt });
    if (newKey) m_pendingRows.append(BackendDatabase::RowChange { table, *newKey, after });
}

void LocalBackend::persist()
{
    if (!m_database) return;
    if (m_pendingRows.isEmpty() && m_pendingUsers.isEmpty() && m_pendingSessions.isEmpty() && m_endedSessions.isEmpty()
        && m_pendingTokens.isEmpty())
        return;
    const auto rows = std::exchange(m_pendingRows, {});
    const auto users = std::exchange(m_pendingUsers, {});
    const auto sessions = std::exchange(m_pendingSessions, {});
    const auto ended = std::exchange(m_endedSessions, {});
    const auto tokens = std::exchange(m_pendingTokens, {});
    m_database->write(rows, users, sessions, ended, tokens);
}

QString LocalBackend::timestampText() const
{
    const QDateTime t = now().toUTC();
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000+00:00");
}

void LocalBackend::insertRows(const QString& table, const QJsonArray& rows)
{
    auto& t = m_tables[table];
    for (const auto& r : rows) {
        t.rows.append(r);
        noteRowChange(table, std::nullopt, r.toObject());
    }
    persist();
}

QJsonArray LocalBackend::rows(const QString& table) const
{
    return m_tables.value(table).rows;
}

int LocalBackend::updateRows(const QString& table, const std::function<bool(const QJsonObject&)>& pick,
                             const std::function<void(QJsonObject&)>& change)
{
    auto& t = m_tables[table];
    int changed = 0;
    for (qsizetype i = 0; i < t.rows.size(); ++i) {
        QJsonObject row = t.rows.at(i).toObject();
        if (!pick(row)) continue;
        const QJsonObject before = row;
        change(row);
        t.rows.replace(i, row);
        noteRowChange(table, before, row);
        ++changed;
    }
    return changed;
}

void LocalBackend::clearRows(const QString& table)
{
    for (const auto& r : m_tables.value(table).rows) noteRowChange(table, r.toObject(), std::nullopt);
    m_tables[table].rows = QJsonArray();
    persist();
}

void LocalBackend::onRpc(const QString& name, Handler handler)
{
    m_rpcs.insert(name, std::move(handler));
}

void LocalBackend::onFunction(const QString& name, Handler handler)
{
    m_functions.insert(name, std::move(handler));
}

QList<LocalRequest> LocalBackend::requestsTo(const QString& pathPrefix) const
{
    QList<LocalRequest> out;
    for (const auto& r : m_requests)
        if (r.path.startsWith(pathPrefix)) out << r;
    return out;
}

void LocalBackend::fail(Failure failure, const QString& pathPrefix, int times)
{
    m_overrides.append(Override { failure, {}, pathPrefix, times, {} });
}

void LocalBackend::respond(const LocalResponse& response, const QString& pathPrefix, int times)
{
    m_overrides.append(Override { std::nullopt, response, pathPrefix, times, {} });
}

void LocalBackend::respondWhen(std::function<bool(const LocalRequest&)> matches, const LocalResponse& response, int times)
{
    m_overrides.append(Override { std::nullopt, response, {}, times, std::move(matches) });
}

LocalResponse LocalBackend::function(const LocalRequest& request, const Caller& caller)
{
    const auto name = request.path.mid(QStringLiteral("/functions/v1/").size());
    const auto it = m_functions.constFind(name);
    if (it == m_functions.constEnd())
        return LocalResponse::json(404, QJsonObject { { QStringLiteral("code"), QStringLiteral("NOT_FOUND") },
                                                     { QStringLiteral("message"), QStringLiteral("Requested function was not found") } });
    return (*it)(request, caller.user);
}

LocalResponse LocalBackend::rest(const LocalRequest& request, const Caller& caller)
{
    const QString resource = request.path.mid(QStringLiteral("/rest/v1/").size());
    if (resource.startsWith(QLatin1String("rpc/"))) {
        const auto name = resource.mid(4);
        const auto it = m_rpcs.constFind(name);
        if (it == m_rpcs.constEnd())
            return pgError(404, QStringLiteral("PGRST202"),
                           QStringLiteral("Could not find the function public.%1 in the schema cache").arg(name));
        return (*it)(request, caller.user);
    }
    if (!m_tables.contains(resource))
        return pgError(404, QStringLiteral("PGRST205"),
                       QStringLiteral("Could not find the table 'public.%1' in the schema cache").arg(resource));
    Table& table = m_tables[resource];
    const LocalTable& spec = table.spec;
    if (spec.readOnly && request.method != "GET" && request.method != "HEAD")
        return pgError(403, QStringLiteral("42501"), QStringLiteral("permission denied for table %1").arg(resource));

    // --- read the query
    QStringList select;
    QList<Condition> conditions;
    QList<OrderTerm> order;
    std::optional<int> limit;
    int offset = 0;
    std::optional<QStringList> onConflict;
    std::optional<QStringList> columns;
    try {
        for (const auto& [name, value] : request.query) {
            if (name == QLatin1String("select"))
                select = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            else if (name == QLatin1String("order"))
                order = parseOrder(value);
            else if (name == QLatin1String("limit"))
                limit = value.toInt();
            else if (name == QLatin1String("offset"))
                offset = value.toInt();
            else if (name == QLatin1String("on_conflict"))
                onConflict = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            else if (name == QLatin1String("columns"))
                columns = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            else
                conditions << parseTopLevel(name, value);
        }
    } catch (const ParseError& e) {
        return pgError(400, QStringLiteral("PGRST100"), QStringLiteral("\"failed to parse filter\""), e.message);
    }
    if (select.isEmpty()) select = { QStringLiteral("*") };

    if (!spec.columns.isEmpty()) {
        QStringList used;
        for (const auto& c : conditions) collectColumns(c, used);
        for (const auto& o : order) used << o.column;
        for (const auto& s : select) {
            if (s == QLatin1String("*")) continue;
            const int colon = s.indexOf(QLatin1Char(':'));
            used << (colon < 0 ? s : s.mid(colon + 1));
        }
        if (onConflict) used << *onConflict;
        if (columns) used << *columns;
        for (const auto& c : used)
            if (!spec.columns.contains(c))
                return pgError(400, QStringLiteral("42703"), QStringLiteral("column %1.%2 does not exist").arg(resource, c));
    }

    auto visible = [&](const QJsonObject& row) {
        if (spec.ownerColumn.isEmpty()) return true;
        if (!caller.user) return false;
        const auto owner = row.value(spec.ownerColumn);
        return owner.isString() && QUuid(owner.toString()) == *caller.user;
    };
    auto matches = [&](const QJsonObject& row) {
        if (!visible(row)) return false;
        for (const auto& c : conditions)
            if (evaluate(c, row) != std::optional<bool>(true)) return false;
        return true;
    };
    const auto prefer = preferences(request);
    const bool representation = prefer.value(QStringLiteral("return")) == QLatin1String("representation");
    const bool singleObject = request.header("Accept").startsWith("application/vnd.pgrst.object+json");

    auto answer = [&](int status, const QList<QJsonObject>& rows, bool withBody) {
        if (singleObject) {
            if (rows.size() != 1)
                return pgError(406, QStringLiteral("PGRST116"),
                               QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                               QStringLiteral("The result contains %1 rows").arg(rows.size()));
            return LocalResponse::json(status == 204 ? 200 : status, project(rows.first(), select));
        }
        if (!withBody) return LocalResponse::empty(status);
        QJsonArray out;
        for (const auto& r : rows) out.append(project(r, select));
        return LocalResponse::json(status == 204 ? 200 : status, out);
    };

    if (request.method == "GET" || request.method == "HEAD") {
        QList<QJsonObject> found;
        for (const auto& r : table.rows)
            if (matches(r.toObject())) found << r.toObject();
        std::stable_sort(found.begin(), found.end(), [&](const QJsonObject& a, const QJsonObject& b) {
            for (const auto& t : order) {
                const auto x = a.value(t.column);
                const auto y = b.value(t.column);
                if (isNull(x) && isNull(y)) continue;
                if (isNull(x) || isNull(y)) return isNull(x) == t.nullsFirst;
                const int cmp = compareValues(x, y);
                if (cmp != 0) return t.ascending ? cmp < 0 : cmp > 0;
            }
            return false;
        });
        found = found.mid(offset);
        if (limit) found = found.mid(0, *limit);
        return answer(200, found, true);
    }

    if (request.method == "DELETE") {
        QList<QJsonObject> removed;
        QJsonArray kept;
        for (const auto& r : table.rows) {
            if (matches(r.toObject()))
                removed << r.toObject();
            else
                kept.append(r);
        }
        table.rows = kept;
        for (const auto& r : removed) noteRowChange(resource, r, std::nullopt);
        return answer(representation ? 200 : 204, removed, representation);
    }

    const auto body = request.json();
    // PostgreSQL keeps no NUL in text: the whole statement fails, as the server answers it.
    if (containsNul(body))
        return pgError(400, QStringLiteral("22P05"), QStringLiteral("unsupported Unicode escape sequence"),
                       QStringLiteral("\\u0000 cannot be converted to text."));
    if (request.method == "PATCH") {
        if (!body.isObject()) return pgError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        const auto changes = body.toObject();
        if (!spec.columns.isEmpty())
            for (const auto& k : changes.keys())
                if (!spec.columns.contains(k))
                    return pgError(400, QStringLiteral("PGRST204"),
                                   QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(k, resource));
        QList<QJsonObject> updated;
        QList<QJsonObject> before;
        QJsonArray next;
        for (const auto& r : table.rows) {
            auto row = r.toObject();
            if (matches(row)) {
                before << row;
                for (auto it = changes.begin(); it != changes.end(); ++it) row.insert(it.key(), it.value());
                if (!spec.updatedAtColumn.isEmpty()) row.insert(spec.updatedAtColumn, timestampText());
                if (!visible(row))
                    return pgError(403, QStringLiteral("42501"),
                                   QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(resource));
                updated << row;
            }
            next.append(row);
        }
        table.rows = next;
        for (qsizetype i = 0; i < updated.size(); ++i) noteRowChange(resource, before.at(i), updated.at(i));
        return answer(representation ? 200 : 204, updated, representation);
    }

    if (request.method != "POST") return pgError(405, QStringLiteral("PGRST117"), QStringLiteral("Unsupported HTTP method"));

    // --- insert / upsert
    QList<QJsonObject> payload;
    if (body.isObject()) {
        payload << body.toObject();
    } else if (body.isArray()) {
        for (const auto& r : body.toArray()) {
            if (!r.isObject()) return pgError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
            payload << r.toObject();
        }
    } else {
        return pgError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
    }
    QStringList writtenColumns;
    if (columns) {
        writtenColumns = *columns;
    } else if (!payload.isEmpty()) {
        writtenColumns = payload.first().keys();
        for (const auto& r : payload)
            if (r.keys() != writtenColumns) return pgError(400, QStringLiteral("PGRST102"), QStringLiteral("All object keys must match"));
    }
    if (!spec.columns.isEmpty())
        for (const auto& k : writtenColumns)
            if (!spec.columns.contains(k))
                return pgError(400, QStringLiteral("PGRST204"),
                               QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(k, resource));

    const auto resolution = prefer.value(QStringLiteral("resolution"));
    const bool upsert = !resolution.isEmpty();
    QStringList conflictKey = spec.primaryKey;
    if (onConflict) {
        bool known = sameColumns(*onConflict, spec.primaryKey);
        for (const auto& u : spec.uniqueKeys) known = known || sameColumns(*onConflict, u);
        if (!known)
            return pgError(400, QStringLiteral("42P10"),
                           QStringLiteral("there is no unique or exclusion constraint matching the ON CONFLICT columns"));
        conflictKey = *onConflict;
    }
    QList<QStringList> keys { spec.primaryKey };
    keys << spec.uniqueKeys;

    QJsonArray next = table.rows;
    QList<QJsonObject> written;
    QList<int> touched;
    for (const auto& incoming : payload) {
        QJsonObject row = spec.defaults;
        for (const auto& c : writtenColumns) {
            const auto v = incoming.value(c);
            row.insert(c, v.isUndefined() ? QJsonValue(QJsonValue::Null) : v);
        }
        if (spec.generateId && isNull(row.value(QStringLiteral("id"))))
            row.insert(QStringLiteral("id"), lowerUuid(QUuid::createUuid()));
        if (spec.ownerFromCaller && caller.user && isNull(row.value(spec.ownerColumn)))
            row.insert(spec.ownerColumn, lowerUuid(*caller.user));
        if (!spec.createdAtColumn.isEmpty() && isNull(row.value(spec.createdAtColumn)))
            row.insert(spec.createdAtColumn, timestampText());
        if (!spec.updatedAtColumn.isEmpty()) row.insert(spec.updatedAtColumn, timestampText());
        if (!spec.ownerColumn.isEmpty() && !visible(row))
            return pgError(caller.user ? 403 : 401, QStringLiteral("42501"),
                           QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(resource));

        if (!upsert) {
            for (const auto& key : keys)
                for (const auto& r : next)
                    if (sameKey(r.toObject(), row, key))
                        return pgError(409, QStringLiteral("23505"),
                                       QStringLiteral("duplicate key value violates unique constraint \"%1_%2\"")
                                           .arg(resource, key == spec.primaryKey ? QStringLiteral("pkey") : key.join(QLatin1Char('_'))));
        }
        int existing = -1;
        if (upsert)
            for (int i = 0; i < next.size() && existing < 0; ++i)
                if (sameKey(next.at(i).toObject(), row, conflictKey)) existing = i;
        if (existing < 0) {
            next.append(row);
            touched << next.size() - 1;
            written << row;
            continue;
        }
        if (resolution == QLatin1String("ignore-duplicates")) continue;
        if (touched.contains(existing))
            return pgError(500, QStringLiteral("21000"),
                           QStringLiteral("ON CONFLICT DO UPDATE command cannot affect row a second time"));
        auto current = next.at(existing).toObject();
        if (!visible(current))
            return pgError(403, QStringLiteral("42501"),
                           QStringLiteral("new row violates row-level security policy (USING expression) for table \"%1\"").arg(resource));
        for (const auto& c : writtenColumns) current.insert(c, row.value(c));
        if (!spec.updatedAtColumn.isEmpty()) current.insert(spec.updatedAtColumn, timestampText());
        next.replace(existing, current);
        touched << existing;
        written << current;
    }
    for (const int i : touched)
        noteRowChange(resource, i < table.rows.size() ? std::optional<QJsonObject>(table.rows.at(i).toObject()) : std::nullopt,
                      next.at(i).toObject());
    table.rows = next;
    return answer(201, written, representation);
}

// ---------------------------------------------------------------------------------------------
// Seed documents

namespace {

// A demo seed dates its rows relative to the day it is loaded, in the app's fixed +9 h zone:
//   "${day}", "${day-3}"          the day key, "yyyy-MM-dd"
//   "${at-1 09:30}"               that day's time as a backend timestamp
//   "${now-90m}"                  minutes from now as a backend timestamp
// Any other text stays as it is; a token that does not read is an error.
std::optional<QJsonValue> expandSeedText(const QString& text, const QDateTime& now, QString& problem)
{
    if (!text.startsWith(QLatin1String("${")) || !text.endsWith(u'}')) return std::nullopt;
    static const QRegularExpression token(
        QStringLiteral(R"(^\$\{(day|at|now)([+-]\d{1,4})?(m)?(?: (\d\d):(\d\d))?\}$)"));
    const auto match = token.match(text);
    if (!match.hasMatch()) {
        problem = QStringLiteral("unreadable date token %1").arg(text);
        return std::nullopt;
    }
    const QString kind = match.captured(1);
    const int offset = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    const bool minutes = !match.captured(3).isEmpty();
    const bool clock = !match.captured(4).isEmpty();
    const auto stamp = [](const QDateTime& t) {
        return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("Z");
    };
    const QTimeZone seoul = QTimeZone(9 * 3600);
    const QDate today = now.toTimeZone(seoul).date();
    if (kind == QLatin1String("now") && !clock) return QJsonValue(stamp(now.addSecs(qint64(offset) * (minutes ? 60 : 86400))));
    if (kind == QLatin1String("day") && !minutes && !clock) return QJsonValue(today.addDays(offset).toString(Qt::ISODate));
    if (kind == QLatin1String("at") && !minutes && clock) {
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt());
        if (time.isValid()) return QJsonValue(stamp(QDateTime(today.addDays(offset), time, seoul)));
    }
    problem = QStringLiteral("unreadable date token %1").arg(text);
    return std::nullopt;
}

QJsonValue expandSeedDates(const QJsonValue& value, const QDateTime& now, QString& problem)
{
    if (value.isString()) return expandSeedText(value.toString(), now, problem).value_or(value);
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray()) out.append(expandSeedDates(v, now, problem));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) out.insert(it.key(), expandSeedDates(it.value(), now, problem));
        return out;
    }
    return value;
}

} // namespace

QString LocalBackend::loadSeed(const QJsonObject& document)
{
    QString problem;
    const QJsonObject seed = expandSeedDates(document, now(), problem).toObject();
    if (!problem.isEmpty()) return problem;
    for (const auto& u : seed.value(QStringLiteral("users")).toArray()) {
        const auto o = u.toObject();
        const auto email = o.value(QStringLiteral("email")).toString();
        if (email.isEmpty()) return QStringLiteral("a user without \"email\"");
        QUuid id(o.value(QStringLiteral("id")).toString());
        addUser(email, o.value(QStringLiteral("password")).toString(), id.isNull() ? QUuid::createUuid() : id);
    }
    const auto tables = seed.value(QStringLiteral("tables")).toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const auto o = it.value().toObject();
        if (!m_tables.contains(it.key()) || o.contains(QStringLiteral("primaryKey"))) {
            LocalTable spec;
            auto texts = [](const QJsonValue& v) {
                QStringList out;
                for (const auto& x : v.toArray()) out << x.toString();
                return out;
            };
            if (o.contains(QStringLiteral("primaryKey"))) spec.primaryKey = texts(o.value(QStringLiteral("primaryKey")));
            for (const auto& k : o.value(QStringLiteral("uniqueKeys")).toArray()) spec.uniqueKeys << texts(k);
            spec.ownerColumn = o.value(QStringLiteral("owner")).toString();
            spec.generateId = o.value(QStringLiteral("generateId")).toBool();
            spec.defaults = o.value(QStringLiteral("defaults")).toObject();
            spec.columns = texts(o.value(QStringLiteral("columns")));
            defineTable(it.key(), spec);
        }
        insertRows(it.key(), o.value(QStringLiteral("rows")).toArray());
    }
    const auto canned = [](const QJsonObject& o) {
        const int status = o.value(QStringLiteral("status")).toInt(200);
        const auto body = o.value(QStringLiteral("body"));
        return [status, body](const LocalRequest&, std::optional<QUuid>) { return LocalResponse::json(status, body); };
    };
    const auto functions = seed.value(QStringLiteral("functions")).toObject();
    for (auto it = functions.begin(); it != functions.end(); ++it) onFunction(it.key(), canned(it.value().toObject()));
    const auto rpcs = seed.value(QStringLiteral("rpcs")).toObject();
    for (auto it = rpcs.begin(); it != rpcs.end(); ++it) onRpc(it.key(), canned(it.value().toObject()));
    return {};
}

} // namespace corvel
