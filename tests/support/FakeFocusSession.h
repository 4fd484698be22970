#pragma once

#include "backend/FocusSessionState.h"

namespace corvel::test {

// A sign-in state the test sets.
class FakeFocusSession final : public FocusSessionState {
public:
    bool signedIn = true;
    bool isSignedIn() const override { return signedIn; }
};

} // namespace corvel::test
