#include "ui/PretendardFont.h"

#include "platform/FilePages.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QResource>
#include <QScreen>

namespace corvel {

namespace {

bool g_fontsAvailable = false;

// The faces read in place from the program's image.
struct EmbeddedFace {
    const uchar* data;
    qint64 size;
};
QList<EmbeddedFace> g_embeddedFaces;

const QString family = QStringLiteral("Pretendard");

QFont::Weight faceWeight(const QString& face)
{
    if (face == u"Pretendard-Medium") return QFont::Medium;
    if (face == u"Pretendard-SemiBold") return QFont::DemiBold;
    if (face == u"Pretendard-Bold") return QFont::Bold;
    return QFont::Normal;
}

// Qt sizes text in points; the kit's sizes are pixels at the screen's logical resolution.
qreal pointsFromPixels(qreal pixels)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return pixels * 72.0 / (dpi > 0 ? dpi : 96.0);
}

bool regularFaceCreatable()
{
    QFont probe(family);
    probe.setWeight(QFont::Normal);
    probe.setPointSizeF(pointsFromPixels(12));
    const QFontInfo info(probe);
    return info.family() == family && info.weight() == QFont::Normal;
}

} // namespace

void registerBundledFonts(const QString& folder)
{
    if (g_fontsAvailable) return;
    const QStringList suffixes{QStringLiteral("Regular"), QStringLiteral("Medium"),
                               QStringLiteral("SemiBold"), QStringLiteral("Bold")};
    for (const QString& suffix : suffixes) {
        const QString path = folder + QStringLiteral("/Pretendard-") + suffix + QStringLiteral(".otf");
        if (!QFile::exists(path)) continue;
        // An uncompressed embedded face is read in place from the program's mapped image;
        // registering it by path would copy all its bytes into the heap for good.
        const QResource embedded(path);
        if (embedded.isValid() && embedded.compressionAlgorithm() == QResource::NoCompression) {
            QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char*>(embedded.data()), qsizetype(embedded.size())));
            g_embeddedFaces.append({embedded.data(), embedded.size()});
        } else
            QFontDatabase::addApplicationFont(path);
    }
    g_fontsAvailable = regularFaceCreatable();
}

void releaseBundledFontPages()
{
    for (const EmbeddedFace& face : std::as_const(g_embeddedFaces))
        releaseFilePages(face.data, qsizetype(face.size));
}

bool fontsAvailable()
{
    return g_fontsAvailable;
}

QString pretendardFaceName(QFont::Weight weight)
{
    switch (weight) {
    case QFont::Medium: return QStringLiteral("Pretendard-Medium");
    case QFont::DemiBold: return QStringLiteral("Pretendard-SemiBold");
    case QFont::Bold:
    case QFont::ExtraBold:
    case QFont::Black: return QStringLiteral("Pretendard-Bold");
    default: return QStringLiteral("Pretendard-Regular");
    }
}

QFont pretendardFont(qreal size, QFont::Weight weight)
{
    QFont font;
    if (g_fontsAvailable) {
        font.setFamily(family);
        font.setWeight(faceWeight(pretendardFaceName(weight)));
    } else {
        font.setWeight(weight);
    }
    font.setPointSizeF(pointsFromPixels(size));
    return font;
}

} // namespace corvel
