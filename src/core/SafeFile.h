#pragma once

#include <QByteArray>
#include <QString>

namespace corvel {

// What a file replacement or folder preparation answered: `ok()`, or the step and the
// system's error code that stopped it.
struct SafeFileResult {
    enum class Step { None, Folder, Create, Write, Sync, Close, Commit };

    Step step = Step::None;
    int error = 0;

    bool ok() const { return step == Step::None; }
    // The system's text for `error` ("No space left on device").
    QString reason() const;
};

// The one way this program replaces a file it owns (settings, scripts, identity files, desktop
// entries, widget files): the bytes go to a temporary file beside the target, every write is
// checked, the data reaches the disk (fsync) before the rename, and the rename is checked too.
// Whatever fails, the old file stays as it was and nothing half-written is left behind; the
// temporaries of a write that was killed are removed by the next write of the same file once
// they are a minute old.
// (QSaveFile is not used: with Qt 6.4 a small write is buffered, a full disk surfaces only at
// close, and commit() still renames the empty temporary file over the target.)
class SafeFile {
public:
    // Replaces `path` with `bytes`; the new file has `mode` (owner-only unless asked otherwise).
    // The folder must exist.
    static SafeFileResult write(const QString& path, const QByteArray& bytes, int mode = 0600);

    // Creates `folder` and its missing parents owner-only (0700) and sets `folder` itself to 0700,
    // also when it already existed with a wider mode.
    static SafeFileResult makePrivateFolder(const QString& folder);

    // Tests: the next write fails at `step` with `error`, as a full disk or a dying disk would.
    static void failNextWriteForTesting(SafeFileResult::Step step, int error);

    SafeFile() = delete;
};

} // namespace corvel
