#pragma once

#include <QString>

#include <variant>

namespace corvel {

// Where a screen's content stands: still loading, loaded with a value, or failed with the
// Korean message the screen shows unchanged. Screen models publish one as `state`.
template <typename T>
class LoadState {
public:
    struct Loading {
        bool operator==(const Loading&) const = default;
    };
    struct Failed {
        QString message;
        bool operator==(const Failed&) const = default;
    };

    LoadState() = default; // loading
    static LoadState loading() { return LoadState(); }
    static LoadState loaded(T value) { return LoadState(std::move(value)); }
    static LoadState failed(QString message) { return LoadState(Failed{std::move(message)}); }

    bool isLoading() const { return std::holds_alternative<Loading>(m_state); }
    bool isLoaded() const { return std::holds_alternative<T>(m_state); }
    bool isFailed() const { return std::holds_alternative<Failed>(m_state); }

    // The loaded value, or nullptr in the other cases.
    const T* value() const { return std::get_if<T>(&m_state); }
    T* value() { return std::get_if<T>(&m_state); }
    // The failure's message; empty in the other cases.
    QString message() const
    {
        const Failed* f = std::get_if<Failed>(&m_state);
        return f ? f->message : QString();
    }

    const std::variant<Loading, T, Failed>& variant() const { return m_state; }

    bool operator==(const LoadState& other) const
        requires std::equality_comparable<T>
    {
        return m_state == other.m_state;
    }

private:
    explicit LoadState(T value) : m_state(std::move(value)) {}
    explicit LoadState(Failed failed) : m_state(std::move(failed)) {}

    std::variant<Loading, T, Failed> m_state;
};

} // namespace corvel
