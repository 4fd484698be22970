#pragma once

#include <QString>

#include <optional>

namespace corvel {

// The passwords the backend needs to connect again after a restart, in libpq's own password
// file format ("host:port:database:login:password" a line), owner-only in an owner-only folder:
// libpq reads it through the "passfile" key and ignores it should anyone else be able to read
// it. Each line names the server, port and database it was given for, so a password never goes
// to another server than the one it signed in to.
class PgPassFile {
public:
    struct Entry {
        QString host;
        QString port;
        QString database;
        QString login;
        QString password;

        bool operator==(const Entry&) const = default;
    };

    explicit PgPassFile(QString path) : m_path(std::move(path)) {}

    QString path() const { return m_path; }
    // The entry for `login`, if any.
    std::optional<Entry> find(const QString& login) const;
    // Puts `entry` in place of any other for its login. Answers whether it was written.
    bool put(const Entry& entry);
    // Removes `login`'s entry. Answers whether the file holds none afterwards.
    bool remove(const QString& login);

private:
    QList<Entry> read() const;
    bool write(const QList<Entry>& entries);

    QString m_path;
};

} // namespace corvel
