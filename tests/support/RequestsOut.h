#pragma once

#include "FakeBackend.h"

namespace corvel::test {

// Runs the event loop until every request of the app's network manager still out is one that
// `backend` holds or leaves unanswered on purpose; also the requests that the answer of another
// starts (the next read of a load) are waited for. Answers whether that happened in `timeoutMs`.
bool waitForRequestsToEnd(const FakeBackend& backend, int timeoutMs = 30'000);
// The same where no fake backend holds anything back (the app against a closed port).
bool waitForRequestsToEnd(int timeoutMs = 30'000);

} // namespace corvel::test
