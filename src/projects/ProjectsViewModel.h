#pragma once

#include "projects/data/FocusProject.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvel {

// The checks and cleaners every place that creates or edits a project uses.
class ProjectsViewModel {
public:
    // "이름을 입력해 주세요" for a blank name, "이름은 30자까지 쓸 수 있어요" past 30
    // user-perceived characters of the trimmed name; none otherwise.
    static std::optional<QString> validateName(const QString& name);
    // Trimmed of white space and line breaks; none when nothing is left.
    static std::optional<QString> trimmedOrNil(const std::optional<QString>& text);
    // Patterns trimmed, empty ones dropped, fields other than app/title/url/ocr made "app";
    // ids and order kept.
    static QList<MappingRule> sanitizedRules(const QList<MappingRule>& rules);
};

} // namespace corvel
