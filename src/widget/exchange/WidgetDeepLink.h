#pragma once

#include <QStringView>

#include <optional>

namespace corvel {

// A "corvelfocus" link that opens a page of the app: plan or today. "add" is no deep link
// (the URL handler turns it into quick add).
struct WidgetDeepLink {
    enum Page { plan, today };

    Page page = plan;

    bool operator==(const WidgetDeepLink&) const = default;

    // Works on the raw text, since QUrl lower-cases scheme and host and the rule is
    // case-sensitive: scheme exactly "corvelfocus", host exactly "plan" or "today"; path, query
    // and fragment are ignored.
    static std::optional<WidgetDeepLink> fromText(QStringView text);
};

} // namespace corvel
