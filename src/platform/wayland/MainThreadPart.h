#pragma once

#include "platform/ActiveWindowReader.h"
#include "platform/InputIdleSource.h"
#include "platform/wayland/CompositorActiveWindowReader.h"
#include "platform/wayland/CompositorWindow.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace corvel {

// A part of a session's sensors that must live on the main thread (a listener on the app's
// Wayland connection, an object on the session bus), made there on its first use: a program
// that never asks for it (the widgets' host) never makes it. Asked first from another thread,
// it is made on the main thread's next turn and that ask gets none. Held in a shared pointer
// (the making waits for it weakly).
template <typename T>
class MainThreadPart : public std::enable_shared_from_this<MainThreadPart<T>> {
public:
    explicit MainThreadPart(std::function<std::unique_ptr<T>()> make) : m_make(std::move(make)) {}
    static std::shared_ptr<MainThreadPart> make(std::function<std::unique_ptr<T>()> make)
    {
        return std::make_shared<MainThreadPart>(std::move(make));
    }

    // Null until made, and for good where making it failed.
    T* get()
    {
        if (T* part = m_part.load()) return part;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return nullptr;
        if (QThread::currentThread() != app->thread()) {
            if (!m_asked.exchange(true))
                QMetaObject::invokeMethod(app, [weak = this->weak_from_this()] {
                    if (auto self = weak.lock()) self->get();
                }, Qt::QueuedConnection);
            return nullptr;
        }
        if (!m_made) {
            m_made = true;
            m_owned = m_make();
            m_part = m_owned.get();
        }
        return m_part.load();
    }

private:
    std::function<std::unique_ptr<T>()> m_make;
    std::unique_ptr<T> m_owned;
    std::atomic<T*> m_part = nullptr;
    std::atomic<bool> m_asked = false;
    bool m_made = false; // main thread only
};

// The active window as a part made on the main thread tells it; none until it is made.
template <typename Source>
class LateWindowSource final : public CompositorWindowSource {
public:
    explicit LateWindowSource(std::shared_ptr<MainThreadPart<Source>> part) : m_part(std::move(part)) {}
    std::optional<CompositorWindow> activeWindow() const override
    {
        Source* source = m_part->get();
        return source ? source->activeWindow() : std::nullopt;
    }

private:
    std::shared_ptr<MainThreadPart<Source>> m_part;
};

template <typename Source>
class LateWindowReader final : public ActiveWindowReader {
public:
    LateWindowReader(std::shared_ptr<MainThreadPart<Source>> part, DesktopEntryIndex& applications)
        : m_windows(std::move(part)), m_reader(m_windows, applications)
    {
    }
    QCoro::Task<std::optional<FrontmostApp>> current() override { return m_reader.current(); }
    QCoro::Task<FocusedWindow> focusedWindow(std::optional<FrontmostApp> app) override { return m_reader.focusedWindow(app); }
    QCoro::Task<std::optional<QString>> workContext(std::optional<FrontmostApp> app) override { return m_reader.workContext(app); }

private:
    LateWindowSource<Source> m_windows;
    CompositorActiveWindowReader m_reader;
};

template <typename Source>
class LateIdle final : public InputIdleSource {
public:
    explicit LateIdle(std::shared_ptr<MainThreadPart<Source>> part) : m_part(std::move(part)) {}
    std::optional<double> secondsSinceLastInput() override
    {
        Source* source = m_part->get();
        return source ? source->secondsSinceLastInput() : std::nullopt;
    }

private:
    std::shared_ptr<MainThreadPart<Source>> m_part;
};

} // namespace corvel
