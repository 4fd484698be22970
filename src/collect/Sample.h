#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvel {

// One row of the local table "samples": what a sampling tick saw.
struct Sample {
    std::optional<qint64> id; // none until stored
    QDateTime capturedAt;
    QString appName;
    std::optional<QString> windowTitle;
    std::optional<QString> url;
    std::optional<QString> ocrText;
    bool isIdle = false;
    bool hadInput = false;
    std::optional<QString> windowKey; // signature of the focused window's frame
    std::optional<QString> workContext;

    bool operator==(const Sample&) const = default;
};

} // namespace corvel
