#include "RenderedScreens.h"

#include "ui/PretendardFont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace corvel::test {

namespace {

const QStringList koreanWords{
    "오늘", "회의", "안건", "정리", "프로젝트", "일정", "검토", "배포", "문서", "작성", "사용자", "피드백", "반영",
    "디자인", "시안", "확인", "다음", "주간", "보고서", "예산", "계획", "공유", "요청", "완료", "진행", "중입니다",
    "했습니다", "필요합니다", "데이터", "분석", "결과", "개선", "방향", "고객", "문의", "답변", "자료", "준비",
    "발표", "목표", "달성", "우선순위", "변경", "사항", "테스트", "서버", "속도", "화면", "기능", "추가",
};
const QStringList englishWords{
    "release", "review", "budget", "design", "meeting", "report", "update", "server", "query", "build",
    "deploy", "draft", "notes", "team", "sprint", "issue", "merge", "commit", "branch", "roadmap",
};
const QStringList codeLines{
    "const auto result = repository.fetch(userId);",
    "if (!result) return std::nullopt;",
    "for (const auto& item : items) {",
    "    total += item.minutes;",
    "}",
    "QString title = row.value(\"title\").toString();",
    "return Summary{total, count, lastSeen};",
    "auto future = QtConcurrent::run(work);",
    "struct Budget { int characters; int cpu; };",
    "static constexpr int maxLines = 60;",
    "lines.removeIf(isNarrow);",
    "emit changed(value);",
};
const QStringList comments{
    "// 화면에 보이는 줄만 다시 읽습니다",
    "// 사용자가 설정한 목록은 저장소에서 가져옵니다",
    "// 네트워크 오류는 다음 주기에 다시 시도합니다",
    "// 오늘의 합계를 분 단위로 계산합니다",
    "// 어두운 화면은 뒤집어서 읽습니다",
    "// 한 번 읽은 줄은 다시 읽지 않습니다",
};

QString sentence(QRandomGenerator& random, const QFontMetrics& metrics, int width)
{
    QString line;
    for (;;) {
        const bool english = random.bounded(10) == 0;
        const QStringList& words = english ? englishWords : koreanWords;
        const QString next = (line.isEmpty() ? QString() : line + QLatin1Char(' ')) + words[random.bounded(qsizetype(words.size()))];
        if (metrics.horizontalAdvance(next) > width) return line;
        line = next;
    }
}

QFont font(const QString& family, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

struct Painter {
    RenderedScreen& screen;
    QPainter painter;
    QRect clip;

    Painter(RenderedScreen& s) : screen(s), painter(&s.image), clip(s.image.rect()) {}

    void text(int x, int baseline, const QString& text, const QFont& f, QColor colour, bool truth = true)
    {
        if (text.isEmpty()) return;
        const QFontMetrics metrics(f);
        const QRect rect(x, baseline - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height());
        if (!clip.contains(rect)) return;
        painter.setFont(f);
        painter.setPen(colour);
        painter.drawText(x, baseline, text);
        if (truth) screen.lines << RenderedScreen::Line{text, rect};
    }
};

RenderedScreen webPage(int scroll, int typedLines)
{
    registerBundledFonts();
    RenderedScreen screen{QImage(1920, 1080, QImage::Format_RGB32), {}};
    screen.image.fill(Qt::white);
    Painter p(screen);
    QRandomGenerator random(11);
    const QFont body = font(QStringLiteral("Pretendard"), 14);
    const QFont heading = font(QStringLiteral("Pretendard"), 22, QFont::Bold);
    const QFontMetrics metrics(body);

    p.painter.fillRect(QRect(0, 0, 1920, 56), QColor(0xF3, 0xF4, 0xF6));
    p.text(40, 36, QStringLiteral("팀 위키"), font(QStringLiteral("Pretendard"), 18, QFont::Bold), QColor(0x11, 0x18, 0x27));
    int x = 560;
    for (const char* item : {"홈", "문서", "프로젝트 목록", "회의록", "Settings"}) {
        p.text(x, 34, QString::fromUtf8(item), body, QColor(0x37, 0x41, 0x51));
        x += 150;
    }

    p.clip = QRect(0, 60, 1920, 1020);
    const int top = 100 - scroll;
    // Navigation: short items, left of the quarter line.
    for (int i = 0; i < 30; ++i)
        p.text(40, top + i * 32, koreanWords[(i * 7) % koreanWords.size()] + QLatin1Char(' ') + koreanWords[(i * 3 + 1) % koreanWords.size()],
               body, QColor(0x4B, 0x55, 0x63));
    // The article: paragraphs of five lines under a heading.
    p.text(360, top + 10, QStringLiteral("2분기 제품 계획 및 일정 검토"), heading, QColor(0x11, 0x18, 0x27));
    int y = top + 56;
    int line = 0;
    for (int paragraph = 0; paragraph < 10; ++paragraph) {
        for (int i = 0; i < 5; ++i, ++line) {
            QString text = sentence(random, metrics, 960);
            if (line >= 12 && line < 12 + typedLines) text = text.left(text.size() * 2 / 3) + QStringLiteral(" 추가 메모");
            p.text(360, y, text, body, QColor(0x1F, 0x29, 0x37));
            y += 24;
        }
        y += 16;
    }
    // A side column: related links and a short note, grey text.
    int sideY = top + 20;
    for (int i = 0; i < 40; ++i) {
        p.text(1440, sideY, sentence(random, metrics, 420), body, QColor(0x6B, 0x72, 0x80));
        sideY += i % 4 == 3 ? 40 : 24;
    }
    return screen;
}

RenderedScreen darkEditor(int scroll, int typedLines)
{
    RenderedScreen screen{QImage(1920, 1080, QImage::Format_RGB32), {}};
    screen.image.fill(QColor(0x1E, 0x1E, 0x1E));
    Painter p(screen);
    QRandomGenerator random(5);
    const QFont code = font(QStringLiteral("Noto Sans Mono CJK KR"), 13);
    const QFont ui = font(QStringLiteral("Noto Sans CJK KR"), 13);

    p.painter.fillRect(QRect(0, 0, 300, 1080), QColor(0x25, 0x25, 0x26));
    p.painter.fillRect(QRect(300, 0, 1620, 36), QColor(0x2D, 0x2D, 0x2D));
    p.painter.fillRect(QRect(0, 1056, 1920, 24), QColor(0x00, 0x7A, 0xCC));
    p.text(20, 24, QStringLiteral("탐색기"), ui, QColor(0xBB, 0xBB, 0xBB));
    const QStringList files{"CMakeLists.txt", "README.md", "src", "LineReader.cpp", "LineReader.h", "ScreenOCR.cpp",
                            "회의록.md", "주간 보고서.md", "tests", "benchmarks", "scripts", "설정.json"};
    for (int i = 0; i < files.size(); ++i) p.text(36, 64 + i * 24, files[i], ui, QColor(0xCC, 0xCC, 0xCC));
    p.text(320, 24, QStringLiteral("LineReader.cpp"), ui, QColor(0xFF, 0xFF, 0xFF));
    p.text(480, 24, QStringLiteral("회의록.md"), ui, QColor(0x96, 0x96, 0x96));
    p.text(20, 1073, QStringLiteral("main 변경 사항 3개"), ui, QColor(0xFF, 0xFF, 0xFF));
    p.text(1500, 1073, QStringLiteral("UTF-8 C++ 줄 42, 열 7"), ui, QColor(0xFF, 0xFF, 0xFF));

    p.clip = QRect(300, 40, 1620, 1012);
    const int top = 62 - scroll;
    for (int i = 0; i < 70; ++i) {
        const int y = top + i * 20;
        p.text(320, y, QString::number(i + 1).rightJustified(3), code, QColor(0x85, 0x85, 0x85));
        QString text;
        QColor colour(0xD4, 0xD4, 0xD4);
        if (i % 6 == 0) {
            text = comments[random.bounded(qsizetype(comments.size()))];
            colour = QColor(0x6A, 0x99, 0x55);
        } else {
            const QString indent(4 * int(random.bounded(3)), QLatin1Char(' '));
            text = indent + codeLines[random.bounded(qsizetype(codeLines.size()))];
            if (random.bounded(3) == 0) text += QStringLiteral(" // ") + koreanWords[random.bounded(qsizetype(koreanWords.size()))] + QLatin1Char(' ') + koreanWords[random.bounded(qsizetype(koreanWords.size()))];
            if (i % 5 == 2) colour = QColor(0x9C, 0xDC, 0xFE);
        }
        if (i >= 20 && i < 20 + typedLines) text += QStringLiteral(" // 새로 입력한 내용");
        // Leading blanks are not text a reader sees.
        const int leading = int(text.size() - QString(text).trimmed().size());
        const QString shown = text.trimmed();
        p.text(400 + QFontMetrics(code).horizontalAdvance(QString(leading, QLatin1Char(' '))), y, shown, code, colour);
    }
    return screen;
}

RenderedScreen sparse()
{
    registerBundledFonts();
    RenderedScreen screen{QImage(1920, 1080, QImage::Format_RGB32), {}};
    screen.image.fill(QColor(0xE5, 0xE7, 0xEB));
    Painter p(screen);
    p.painter.fillRect(QRect(660, 340, 600, 360), Qt::white);
    p.text(700, 400, QStringLiteral("변경 사항을 저장할까요?"), font(QStringLiteral("Pretendard"), 20, QFont::Bold), Qt::black);
    const QFont body = font(QStringLiteral("Pretendard"), 14);
    p.text(700, 450, QStringLiteral("저장하지 않으면 오늘 작성한 회의록이 사라져요."), body, QColor(0x37, 0x41, 0x51));
    p.text(700, 476, QStringLiteral("Unsaved changes in weekly-report.md"), body, QColor(0x37, 0x41, 0x51));
    p.painter.fillRect(QRect(980, 620, 120, 44), QColor(0xF3, 0xF4, 0xF6));
    p.painter.fillRect(QRect(1120, 620, 120, 44), QColor(0x25, 0x63, 0xEB));
    p.text(1010, 648, QStringLiteral("취소하기"), body, Qt::black);
    p.text(1150, 648, QStringLiteral("저장하기"), body, Qt::white);
    return screen;
}

qsizetype editDistance(const QString& a, const QString& b)
{
    std::vector<qsizetype> row(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) row[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}

QString squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace

qsizetype RenderedScreen::characters() const
{
    qsizetype n = 0;
    for (const auto& line : lines) n += line.text.size();
    return n;
}

RenderedScreen renderScreen(ScreenKind kind, int scroll, int typedLines)
{
    switch (kind) {
    case ScreenKind::DenseWebPage: return webPage(scroll, typedLines);
    case ScreenKind::DarkEditor: return darkEditor(scroll, typedLines);
    case ScreenKind::Sparse: return sparse();
    }
    return {};
}

RenderedScreen renderLines(const QStringList& lines, bool dark, int pixelSize, QSize size)
{
    if (!size.isValid()) size = QSize(800, 40 + int(lines.size()) * pixelSize * 2);
    RenderedScreen screen{QImage(size, QImage::Format_RGB32), {}};
    screen.image.fill(dark ? QColor(0x1E, 0x1E, 0x1E) : Qt::white);
    Painter p(screen);
    const QFont f = font(QStringLiteral("Noto Sans CJK KR"), pixelSize);
    int y = 20 + pixelSize;
    for (const auto& line : lines) {
        p.text(40, y, line, f, dark ? QColor(0xD4, 0xD4, 0xD4) : QColor(0x20, 0x20, 0x20));
        y += pixelSize * 2;
    }
    return screen;
}

ReadingScore scoreReading(const RenderedScreen& screen, const QList<RecognizedLine>& read)
{
    ReadingScore score;
    const double w = screen.image.width();
    const double h = screen.image.height();
    std::vector<bool> used(size_t(read.size()), false);
    for (const auto& truth : screen.lines) {
        QList<qsizetype> over;
        for (qsizetype i = 0; i < read.size(); ++i) {
            const QPointF centre(read[i].box.center().x() * w, read[i].box.center().y() * h);
            if (QRectF(truth.rect).adjusted(-2, -2, 2, 2).contains(centre)) over << i;
        }
        std::sort(over.begin(), over.end(), [&](qsizetype a, qsizetype b) { return read[a].box.left() < read[b].box.left(); });
        QString text;
        for (qsizetype i : over) {
            text += read[i].text;
            used[size_t(i)] = true;
        }
        const QString expected = squeezed(truth.text);
        score.truthCharacters += expected.size();
        score.errors += editDistance(squeezed(text), expected);
        if (!over.isEmpty()) ++score.linesFound;
    }
    // What was read where no text was drawn counts against the reading too.
    for (qsizetype i = 0; i < read.size(); ++i)
        if (!used[size_t(i)]) score.errors += squeezed(read[i].text).size();
    return score;
}

} // namespace corvel::test
