#pragma once

namespace corvel {

// What screens that only ask "is someone signed in?" hold of the backend owner.
class FocusSessionState {
public:
    virtual ~FocusSessionState() = default;
    virtual bool isSignedIn() const = 0;
};

} // namespace corvel
