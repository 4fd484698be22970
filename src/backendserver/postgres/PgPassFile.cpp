#include "backendserver/postgres/PgPassFile.h"

#include "core/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace corvel {

namespace {

QString escaped(QString field)
{
    field.replace(u'\\', QStringLiteral("\\\\"));
    field.replace(u':', QStringLiteral("\\:"));
    return field;
}

// The fields of a line, backslash escapes undone.
QStringList fieldsOf(const QString& line)
{
    QStringList fields { QString() };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size()) {
            fields.last() += line.at(++i);
        } else if (c == u':' && fields.size() < 5) {
            fields << QString();
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

} // namespace

QList<PgPassFile::Entry> PgPassFile::read() const
{
    QList<Entry> entries;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return entries;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList f = fieldsOf(line);
        if (f.size() == 5) entries << Entry { f[0], f[1], f[2], f[3], f[4] };
    }
    return entries;
}

bool PgPassFile::write(const QList<Entry>& entries)
{
    QByteArray bytes;
    for (const Entry& e : entries)
        bytes += QStringList { escaped(e.host), escaped(e.port), escaped(e.database), escaped(e.login), escaped(e.password) }
                     .join(u':')
                     .toUtf8()
            + '\n';
    if (!SafeFile::makePrivateFolder(QFileInfo(m_path).absolutePath()).ok()) return false;
    return SafeFile::write(m_path, bytes, 0600).ok();
}

std::optional<PgPassFile::Entry> PgPassFile::find(const QString& login) const
{
    for (const Entry& e : read())
        if (e.login == login) return e;
    return std::nullopt;
}

bool PgPassFile::put(const Entry& entry)
{
    // A line break would end the line early: libpq would read another entry than this one.
    for (const QString& field : { entry.host, entry.port, entry.database, entry.login, entry.password })
        if (field.contains(u'\n') || field.contains(u'\r')) return false;
    QList<Entry> entries = read();
    entries.removeIf([&](const Entry& e) { return e.login == entry.login; });
    entries << entry;
    return write(entries);
}

bool PgPassFile::remove(const QString& login)
{
    QList<Entry> entries = read();
    if (entries.removeIf([&](const Entry& e) { return e.login == login; }) == 0) return true;
    return write(entries);
}

} // namespace corvel
