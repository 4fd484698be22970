#pragma once

#include "platform/ActiveWindowReader.h"

#include <QHash>

namespace corvel::test {

// Answers what the test set; counts the reads so a test can tell which probes ran.
class FakeActiveWindowReader final : public ActiveWindowReader {
public:
    std::optional<FrontmostApp> app;
    FocusedWindow window;
    QHash<QString, QString> workContexts; // bundle id → context
    int currentReads = 0;
    int windowReads = 0;
    int workContextReads = 0;

    QCoro::Task<std::optional<FrontmostApp>> current() override
    {
        ++currentReads;
        // A copy: QCoro 0.8 moves from an lvalue given to co_return.
        co_return std::optional<FrontmostApp>(app);
    }
    QCoro::Task<FocusedWindow> focusedWindow(std::optional<FrontmostApp> of) override
    {
        if (!of) co_return FocusedWindow{};
        ++windowReads;
        co_return FocusedWindow(window);
    }
    QCoro::Task<std::optional<QString>> workContext(std::optional<FrontmostApp> of) override
    {
        ++workContextReads;
        if (!of || !workContexts.contains(of->bundleId)) co_return std::nullopt;
        co_return workContexts.value(of->bundleId);
    }
};

} // namespace corvel::test
