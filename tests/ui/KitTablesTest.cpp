#include "platform/portal/PortalAppearanceSource.h"
#include "ui/AdaptiveColor.h"
#include "ui/ButtonMetrics.h"
#include "ui/ColorText.h"
#include "ui/FocusRowBadges.h"
#include "ui/HeaderDate.h"
#include "core/LoadState.h"
#include "ui/LoadStatus.h"
#include "ui/PretendardFont.h"
#include "ui/Reorder.h"
#include "ui/ThemeColor.h"

#include <QFile>
#include <QFontInfo>
#include <QResource>
#include <QTemporaryDir>
#include <QTimeZone>

#include <fontconfig/fontconfig.h>
#include <functional>
#include <gtest/gtest.h>

using namespace corvel;

namespace {

QColor rgb255(int r, int g, int b)
{
    return QColor::fromRgbF(float(r / 255.0), float(g / 255.0), float(b / 255.0));
}

} // namespace

TEST(ColorText, LiteralAndProjectReaders_FallBackDifferently)
{
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    const QColor e8b75c = rgb255(232, 183, 92);
    const QColor fallback = rgb255(154, 160, 166);
    struct Case {
        const char16_t* text;
        QColor literal;
        QColor project;
    } cases[] = {
        {u" #E8B75C ", e8b75c, e8b75c},
        {u"e8b75c", e8b75c, e8b75c},
        {u"#E8B75C\n", grey, e8b75c}, // only the strict reader trims line breaks
        {u"##E8B75C", grey, fallback},
        {u"#FFF", grey, fallback},
        {u"#E8B75G", grey, fallback},
        {u"", grey, fallback},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(colorFromHex(text), c.literal) << text.toStdString();
        EXPECT_EQ(projectColor(text), c.project) << text.toStdString();
        EXPECT_EQ(colorFromHex(text).alphaF(), 1.0f);
    }
}

TEST(ColorText, ProjectPalette_IsStableHashOfUtf16Units)
{
    struct Case {
        QString name;
        const char* hex;
    } cases[] = {
        {QString(), "#9AA0A6"},
        {QStringLiteral("미분류"), "#9AA0A6"},
        {QString::fromUtf8("\u1106\u1175\u1107\u116E\u11AB\u1105\u1172"), "#9AA0A6"}, // decomposed 미분류
        {QStringLiteral("미분류 "), "#8B5CF6"},
        {QStringLiteral("A"), "#00C2A8"},
        {QStringLiteral("Design"), "#3DBE6E"},
        {QStringLiteral("업무"), "#6B7684"},
        {QStringLiteral("운동"), "#F5C400"},
        {QString::fromUtf8("\U0001F600"), "#F45B69"},
    };
    for (const Case& c : cases) EXPECT_EQ(projectPaletteHex(c.name), QLatin1String(c.hex)) << c.name.toStdString();
}

TEST(ThemeColor, AdaptiveColours_ResolvePerAppearance)
{
    EXPECT_EQ(ThemeColor::accentTextColor.resolve(Appearance::Dark), rgb255(0xE8, 0xB7, 0x5C));
    EXPECT_EQ(ThemeColor::accentTextColor.resolve(Appearance::Light), rgb255(0x7F, 0x5F, 0x00));

    const QColor softDark = ThemeColor::accentSoftColor.resolve(Appearance::Dark);
    const QColor softLight = ThemeColor::accentSoftColor.resolve(Appearance::Light);
    EXPECT_EQ(softDark.rgb(), softLight.rgb());
    EXPECT_NEAR(softDark.alphaF(), 0.10, 1e-4);
    EXPECT_NEAR(softLight.alphaF(), 0.14, 1e-4);

    // Malformed text in an adaptive colour is mid-grey at the chosen opacity.
    const QColor odd = adaptiveColor(QStringLiteral("nope"), QStringLiteral("#000000"), 0.5).resolve(Appearance::Dark);
    EXPECT_EQ(odd.rgb(), QColor::fromRgbF(0.5f, 0.5f, 0.5f).rgb());
    EXPECT_NEAR(odd.alphaF(), 0.5, 1e-4);
}

TEST(ThemeColor, SwitchingAppearance_NotifiesBoundViews)
{
    FixedAppearanceSource source(Appearance::Light);
    ThemeColor& theme = ThemeColor::instance();
    theme.setAppearanceSource(&source);
    int spy = 0;
    QObject scope; // the shared theme outlives this test: the counter's connection must not
    QObject::connect(&theme, &ThemeColor::appearanceChanged, &scope, [&] { ++spy; });

    EXPECT_EQ(theme.accentText(), rgb255(0x7F, 0x5F, 0x00));
    source.set(Appearance::Dark);
    EXPECT_EQ(spy, 1);
    EXPECT_EQ(theme.accentText(), rgb255(0xE8, 0xB7, 0x5C));
    EXPECT_EQ(theme.controlBorder(), rgb255(0x3A, 0x3A, 0x3E));
    source.set(Appearance::Dark);
    EXPECT_EQ(spy, 1);
    theme.setAppearanceSource(nullptr);
}

TEST(PortalAppearanceSource, ColorSchemeValues)
{
    EXPECT_EQ(PortalAppearanceSource::fromColorScheme(1), Appearance::Dark);
    EXPECT_EQ(PortalAppearanceSource::fromColorScheme(2), Appearance::Light);
    EXPECT_EQ(PortalAppearanceSource::fromColorScheme(0), std::nullopt);
    EXPECT_EQ(PortalAppearanceSource::fromColorScheme(7), std::nullopt);
}

TEST(PretendardFont, FaceName_ByWeight)
{
    struct Case {
        QFont::Weight weight;
        const char* face;
    } cases[] = {
        {QFont::Thin, "Pretendard-Regular"},   {QFont::ExtraLight, "Pretendard-Regular"},
        {QFont::Light, "Pretendard-Regular"},  {QFont::Normal, "Pretendard-Regular"},
        {QFont::Medium, "Pretendard-Medium"},  {QFont::DemiBold, "Pretendard-SemiBold"},
        {QFont::Bold, "Pretendard-Bold"},      {QFont::ExtraBold, "Pretendard-Bold"},
        {QFont::Black, "Pretendard-Bold"},
    };
    for (const Case& c : cases) EXPECT_EQ(pretendardFaceName(c.weight), QLatin1String(c.face)) << c.weight;
}

// A suite of its own, so its process has registered no faces before: the flag is process-wide.
TEST(PretendardFontMissing, KeepSystemFontAtRequestedSizeAndWeight)
{
    QTemporaryDir empty;
    registerBundledFonts(empty.path());
    EXPECT_FALSE(fontsAvailable());
    const QFont font = pretendardFont(13, QFont::DemiBold);
    EXPECT_NE(font.family(), QStringLiteral("Pretendard"));
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    EXPECT_NEAR(QFontInfo(pretendardFont(13)).pixelSize(), 13, 1);
}

TEST(PretendardFont, BundledFaces_AreUsedOnceRegistered)
{
    registerBundledFonts();
    if (!fontsAvailable()) GTEST_SKIP() << "Pretendard faces not fetched (scripts/fetch-assets)";
    const QFont semibold = pretendardFont(10.5, QFont::DemiBold);
    const QFontInfo info(semibold);
    EXPECT_EQ(info.family(), QStringLiteral("Pretendard"));
    EXPECT_EQ(info.styleName(), QStringLiteral("SemiBold"));
    EXPECT_EQ(QFontInfo(pretendardFont(22, QFont::Black)).styleName(), QStringLiteral("Bold"));
}

namespace {

QList<BundledFace> embeddedFaces()
{
    QList<BundledFace> faces;
    for (const char* style : {"Regular", "Medium", "SemiBold", "Bold"}) {
        const QString name = QStringLiteral("Pretendard-%1.otf").arg(QLatin1String(style));
        const QResource resource(bundledFontsFolder + QLatin1Char('/') + name);
        if (resource.isValid()) faces.append({name, resource.data(), resource.size()});
    }
    return faces;
}

QByteArray bytesOf(const BundledFace& face)
{
    return QByteArray(reinterpret_cast<const char*>(face.data), qsizetype(face.size));
}

} // namespace

TEST(PretendardFontCache, ACopyIsTakenOnlyWithEveryFaceOfTheSameSizeAndTables)
{
    const QList<BundledFace> faces = embeddedFaces();
    if (faces.size() != 4) GTEST_SKIP() << "Pretendard faces not fetched (scripts/fetch-assets)";
    const QString bold = QStringLiteral("Pretendard-Bold.otf");
    const struct {
        const char* what;
        std::function<void(const QString& folder)> spoil;
        bool current;
    } cases[] = {
        {"as written", [](const QString&) {}, true},
        {"a face missing", [&](const QString& folder) { QFile::remove(folder + '/' + bold); }, false},
        {"a face cut short", [&](const QString& folder) { QFile::resize(folder + '/' + bold, 4096); }, false},
        {"a table's checksum changed", [&](const QString& folder) {
             QFile file(folder + '/' + bold);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(40);
             const char byte = file.peek(1).at(0);
             file.write(QByteArray(1, char(byte ^ 0x5a)));
         }, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("cache/CorvelFocus/fonts"));
        ASSERT_FALSE(faceCacheIsCurrent(folder, faces)) << c.what;
        ASSERT_TRUE(writeFaceCache(folder, faces)) << c.what;
        c.spoil(folder);
        EXPECT_EQ(faceCacheIsCurrent(folder, faces), c.current) << c.what;
    }
}

TEST(PretendardFontCache, WrittenCopiesAreTheFacesAndFontconfigReadsThemAsAFolder)
{
    const QList<BundledFace> faces = embeddedFaces();
    if (faces.size() != 4) GTEST_SKIP() << "Pretendard faces not fetched (scripts/fetch-assets)";
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("fonts"));
    ASSERT_TRUE(writeFaceCache(folder, faces));
    for (const BundledFace& face : faces) {
        QFile copy(folder + '/' + face.name);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << face.name.toStdString();
        EXPECT_TRUE(copy.readAll() == bytesOf(face)) << face.name.toStdString();
    }

    // A configuration of its own, so this process's fonts stay as they are, with a cache folder
    // of its own for what fontconfig writes.
    FcConfig* config = FcConfigCreate();
    const QByteArray settings = "<fontconfig><cachedir>" + QFile::encodeName(home.filePath(QStringLiteral("fc")))
        + "</cachedir></fontconfig>";
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(settings.constData()), FcTrue));
    ASSERT_TRUE(FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(QFile::encodeName(folder).constData())));
    QStringList styles;
    if (FcFontSet* set = FcConfigGetFonts(config, FcSetApplication)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            FcChar8* style = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch
                && FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style) == FcResultMatch
                && QByteArray(reinterpret_cast<const char*>(family)) == "Pretendard")
                styles << QString::fromUtf8(reinterpret_cast<const char*>(style));
        }
    }
    FcConfigDestroy(config);
    styles.sort();
    EXPECT_EQ(styles, QStringList({"Bold", "Medium", "Regular", "SemiBold"}));
}

TEST(PretendardFontCache, AFolderThatCannotBeMadeIsReported)
{
    const QList<BundledFace> faces = embeddedFaces();
    if (faces.isEmpty()) GTEST_SKIP() << "Pretendard faces not fetched (scripts/fetch-assets)";
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral("fonts")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(writeFaceCache(blocker.fileName() + QStringLiteral("/inner"), faces));
    EXPECT_FALSE(writeFaceCache(QString(), faces));
}

TEST(ButtonMetrics, PerControlSize)
{
    const ButtonMetrics small{24, 10, 12}, regular{28, 12, 13}, large{34, 14, 13.5};
    EXPECT_EQ(buttonMetrics(ControlSize::Mini), small);
    EXPECT_EQ(buttonMetrics(ControlSize::Small), small);
    EXPECT_EQ(buttonMetrics(ControlSize::Regular), regular);
    EXPECT_EQ(buttonMetrics(ControlSize::Large), large);
    EXPECT_EQ(buttonMetrics(ControlSize::ExtraLarge), large);
    EXPECT_EQ(buttonMetrics(42), regular);
}

TEST(HeaderDate, UsesKoreanTimeWhateverTheMachineZone)
{
    struct Case {
        QDateTime instant;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 12), QTime(20, 0), Qt::UTC), "12월 13일 일요일"},
        {QDateTime(QDate(2026, 12, 12), QTime(14, 59, 59), Qt::UTC), "12월 12일 토요일"},
        {QDateTime(QDate(2026, 12, 12), QTime(15, 0), Qt::UTC), "12월 13일 일요일"},
        // 00:05 in Korea while the machine sits in New York, the evening before.
        {QDateTime(QDate(2026, 1, 4), QTime(10, 5), QTimeZone("America/New_York")), "1월 5일 월요일"},
    };
    for (const Case& c : cases) EXPECT_EQ(headerDateFormatter().format(c.instant), QString::fromUtf8(c.text));
}

TEST(FocusRowBadges, NowText)
{
    struct Case {
        const char* detail;
        const char* text;
    } cases[] = {
        {"", "하는 중"},
        {"12분째", "하는 중 12분째"},
        {"방금 시작", "하는 중 · 방금 시작"},
        {"째깍 소리", "하는 중 · 째깍 소리"}, // "째" only counts at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(FocusRowBadges::makeNowText(QString::fromUtf8(c.detail)), QString::fromUtf8(c.text));
}

TEST(FocusRowBadges, UrgencyLabelAndColour_ExactRawValuesOnly)
{
    EXPECT_EQ(FocusRowBadges::urgencyLabel(QStringLiteral("urgent")), QStringLiteral("긴급"));
    EXPECT_EQ(FocusRowBadges::urgencyLabel(QStringLiteral("important")), QStringLiteral("중요"));
    for (const char* other : {"Urgent", "IMPORTANT", "low", "", " urgent"}) {
        EXPECT_EQ(FocusRowBadges::urgencyLabel(QLatin1String(other)), std::nullopt) << other;
        EXPECT_EQ(FocusRowBadges::urgencyColor(QLatin1String(other), Appearance::Dark), std::nullopt);
    }
    EXPECT_EQ(FocusRowBadges::urgencyColor(QStringLiteral("urgent"), Appearance::Dark),
              QColor::fromRgbF(1.0f, 0.42f, 0.38f));
    EXPECT_EQ(FocusRowBadges::urgencyColor(QStringLiteral("important"), Appearance::Light),
              QColor::fromRgbF(0.706f, 0.325f, 0.035f));
}

TEST(Reorder, InsertionIndex)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid(),
                d = QUuid::createUuid();
    // Rows 40 high, stacked from y 0: centres at 20, 60, 100, 140.
    const ReorderFrames frames{{a, {0, 0, 200, 40}}, {b, {0, 40, 200, 40}}, {c, {0, 80, 200, 40}},
                               {d, {0, 120, 200, 40}}};
    struct Case {
        const char* what;
        QUuid dragged;
        QList<QUuid> order;
        ReorderFrames frames;
        qreal dropY;
        int index;
    } cases[] = {
        {"above every centre", d, {a, b, c, d}, frames, 5, 0},
        {"below every other centre", a, {a, b, c, d}, frames, 150, 3},
        {"exactly on a centre does not count it", d, {a, b, c, d}, frames, 60, 1},
        {"the dragged row's own frame never counts", b, {a, b, c, d}, frames, 70, 1},
        {"a repeated dragged id is dropped everywhere", b, {b, a, b, c}, frames, 200, 2},
        {"no frames", a, {a, b, c, d}, {}, 500, 0},
        {"rows without a frame are never counted", a, {a, b, c, QUuid::createUuid()}, frames, 500, 2},
        {"rows before the first framed one were scrolled past: above", d,
         {QUuid::createUuid(), QUuid::createUuid(), a, b, c, d}, frames, 70, 4},
        {"a drop above every frame still lands below the scrolled-past rows", d,
         {QUuid::createUuid(), a, b, c, d}, frames, 5, 1},
    };
    for (const Case& k : cases) EXPECT_EQ(reorderInsertionIndex(k.dragged, k.order, k.frames, k.dropY), k.index) << k.what;
}

TEST(Reorder, FrameReports_LaterReplacesEarlier)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    ReorderFrames frames{{a, {0, 0, 10, 10}}};
    mergeReorderFrames(frames, {{a, {0, 50, 10, 10}}, {b, {0, 20, 10, 10}}});
    EXPECT_EQ(frames.value(a), QRectF(0, 50, 10, 10));
    EXPECT_EQ(frames.size(), 2);
    EXPECT_EQ(ReorderDrag{}, (ReorderDrag{std::nullopt, 0, 0}));
    EXPECT_NE((ReorderDrag{a, 1, 2}), (ReorderDrag{b, 1, 2}));
}

TEST(LoadState, EqualityAndQmlFace)
{
    using State = LoadState<QList<int>>;
    EXPECT_EQ(State::failed(QStringLiteral("실패")), State::failed(QStringLiteral("실패")));
    EXPECT_NE(State::failed(QStringLiteral("실패")), State::failed(QStringLiteral("다른 실패")));
    EXPECT_NE(State::failed(QString()), State::loading());
    EXPECT_EQ(State(), State::loading());
    EXPECT_EQ(State::loaded({1, 2}), State::loaded({1, 2}));
    EXPECT_NE(State::loaded({1, 2}), State::loaded({2, 1}));
    EXPECT_NE(State::loaded({}), State::loading());

    LoadStatus status;
    int spy = 0;
    QObject::connect(&status, &LoadStatus::changed, [&] { ++spy; });
    EXPECT_TRUE(status.isLoading());
    status.assign(State::loaded({3}));
    status.assign(State::loaded({4})); // same case: the value itself travels elsewhere
    EXPECT_EQ(spy, 1);
    status.assign(State::failed(QStringLiteral("불러오지 못했어요")));
    EXPECT_TRUE(status.isFailed());
    EXPECT_EQ(status.message(), QStringLiteral("불러오지 못했어요"));
    EXPECT_EQ(spy, 2);
}
