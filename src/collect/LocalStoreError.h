#pragma once

#include "core/Error.h"

namespace corvel {

// A failure of the local activity store; `detail()` keeps what the file system or SQLite said.
class LocalStoreError : public Error {
public:
    enum class Kind {
        Folder,   // the data folder could not be found or made
        Open,     // the database could not be opened or migrated
        Database, // a read or write failed and was rolled back
        Decoding, // a stored row holds a value that cannot be read
    };

    LocalStoreError(Kind kind, QString detail, int sqliteCode = 0);

    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    // SQLite's extended result code, 0 when the failure did not come from SQLite.
    int sqliteCode() const { return m_sqliteCode; }

private:
    Kind m_kind;
    QString m_detail;
    int m_sqliteCode;
};

} // namespace corvel
