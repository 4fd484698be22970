#pragma once

#include <QAbstractNativeEventFilter>

namespace corvel {

// Qt gives an X key press to the input method the moment it reads it, but queues a mouse press
// read just before it for later. A key typed right after a click into another field then reaches
// the input method while the old field still has the keyboard: fcitx5 commits the syllable that
// field was composing, into the new field, after the old one kept it too. Delivering what is
// queued before a key is read keeps the click ahead of it. Does nothing off X11.
class ClickBeforeKeyFilter final : public QAbstractNativeEventFilter {
public:
    ClickBeforeKeyFilter();
    ~ClickBeforeKeyFilter() override;
    ClickBeforeKeyFilter(const ClickBeforeKeyFilter&) = delete;
    ClickBeforeKeyFilter& operator=(const ClickBeforeKeyFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool m_installed = false;
};

} // namespace corvel
