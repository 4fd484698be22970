#pragma once

#include "platform/ScreenCapture.h"

#include <atomic>

namespace corvel::test {

// Serves the content and image the test set and records what was asked for.
class FakeScreenCapture final : public ScreenCapture {
public:
    std::optional<ShareableContent> content = ShareableContent{};
    std::optional<QImage> image = QImage(8, 8, QImage::Format_RGB32);

    struct Request {
        enum Kind { Window, Display } kind;
        quint32 id;
        QList<quint32> hidden;
        QSize size;
    };
    QList<Request> requests;
    std::atomic<int> releases{0};

    std::optional<ShareableContent> shareableContent() override { return content; }
    std::optional<QImage> captureWindow(quint32 windowID, const QList<quint32>& covering, QSize size) override
    {
        requests << Request{Request::Window, windowID, covering, size};
        return image;
    }
    std::optional<QImage> captureDisplay(quint32 displayID, const QList<quint32>& excluded, QSize size) override
    {
        requests << Request{Request::Display, displayID, excluded, size};
        return image;
    }
    void release() override { ++releases; }
};

} // namespace corvel::test
