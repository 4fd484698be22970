#pragma once

#include "collect/LocalStoreError.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>

#include <memory>
#include <mutex>
#include <utility>

namespace corvel {

// One SQLite connection behind one lock: every use runs alone, in call order. A write is one
// transaction that commits when the work returns and rolls back when it throws. SQLite's
// failures leave as LocalStoreError.
class DatabaseQueue {
public:
    explicit DatabaseQueue(std::unique_ptr<SQLite::Database> database) : m_db(std::move(database)) {}

    template <typename Work>
    auto read(Work&& work)
    {
        std::lock_guard lock(m_mutex);
        return translated([&] { return work(*m_db); });
    }

    template <typename Work>
    auto write(Work&& work)
    {
        std::lock_guard lock(m_mutex);
        return translated([&] {
            // IMMEDIATE takes the write lock up front, so the work never fails half-way on it.
            SQLite::Transaction transaction(*m_db, SQLite::TransactionBehavior::IMMEDIATE);
            if constexpr (std::is_void_v<decltype(work(*m_db))>) {
                work(*m_db);
                transaction.commit();
            } else {
                auto result = work(*m_db);
                transaction.commit();
                return result;
            }
        });
    }

private:
    template <typename Body>
    static auto translated(Body&& body)
    {
        try {
            return body();
        } catch (const SQLite::Exception& e) {
            throw LocalStoreError(LocalStoreError::Kind::Database, QString::fromUtf8(e.what()),
                                  e.getExtendedErrorCode());
        }
    }

    std::mutex m_mutex;
    std::unique_ptr<SQLite::Database> m_db;
};

} // namespace corvel
