#pragma once

namespace corvel::test {

// Runs the event loop until no request of the app's network manager is out, also none that the
// answer of another starts (the next read of a load): a finished request's waiter resumes through
// a queued call, so the posted calls run before it looks again. Answers whether that happened
// within `timeoutMs`; a held answer keeps it waiting.
bool waitForRequestsToEnd(int timeoutMs = 30'000);

} // namespace corvel::test
