#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace corvel {

// What a block keeps of its samples' screen text: the distinct lines (trimmed, two characters or
// more, repeats in any case dropped) in the order met, joined with line feeds and cut to `limit`
// user-perceived characters. Once it is full no later line changes it, so a screen read that
// would only add lines to a full summary can stop there.
class ScreenTextSummary {
public:
    // Both the blocks' summaries and the screen reads stop at this.
    static constexpr qsizetype limit = 1200;

    ScreenTextSummary() : ScreenTextSummary(limit) {}
    explicit ScreenTextSummary(qsizetype characterLimit);

    // Takes the lines of `text`, in order, until full.
    void add(QStringView text);
    bool isFull() const { return m_length >= m_limit; }
    // None when no line was kept.
    std::optional<QString> text() const;

private:
    qsizetype m_limit;
    // The joined length: line feeds always stand apart, so it is the lines' lengths plus the feeds.
    qsizetype m_length = 0;
    QStringList m_kept;
    QSet<QString> m_keys;
};

} // namespace corvel
