#include "ui/PretendardFont.h"

#include "core/SafeFile.h"
#include "platform/FilePages.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QResource>
#include <QScreen>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include <fontconfig/fontconfig.h>

namespace corvel {

namespace {

bool g_fontsAvailable = false;

QList<BundledFace> g_embeddedFaces;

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

// The table directory at a face's start holds every table's checksum: equal bytes there and an
// equal size make a copy of the face good enough to be taken for it.
constexpr qsizetype faceHeaderBytes = 1024;

// The face's bytes where they lie in the program's image, not copied.
QByteArray faceBytes(const BundledFace& face)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(face.data), qsizetype(face.size));
}

QString cachedFacePath(const QString& folder, const BundledFace& face)
{
    return folder + QLatin1Char('/') + face.name;
}

// Waits until the start has settled: the copy is for the next start and costs a few ms of CPU
// and a flush of some megabytes.
constexpr int faceCacheDelayMs = 3'000;

} // namespace

QString bundledFaceCacheFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/CorvelFocus/fonts");
}

bool faceCacheIsCurrent(const QString& folder, const QList<BundledFace>& faces)
{
    if (folder.isEmpty() || faces.isEmpty()) return false;
    for (const BundledFace& face : faces) {
        QFile copy(cachedFacePath(folder, face));
        if (copy.size() != face.size || !copy.open(QIODevice::ReadOnly)) return false;
        const qsizetype header = qMin(faceHeaderBytes, qsizetype(face.size));
        if (copy.read(header) != faceBytes(face).first(header))
            return false;
    }
    return true;
}

bool writeFaceCache(const QString& folder, const QList<BundledFace>& faces)
{
    if (folder.isEmpty() || !SafeFile::makePrivateFolder(folder).ok()) return false;
    for (const BundledFace& face : faces) {
        if (!SafeFile::write(cachedFacePath(folder, face), faceBytes(face), 0644).ok()) return false;
    }
    return true;
}

void registerBundledFonts(const QString& folder, EmbeddedFaces embedded)
{
    if (g_fontsAvailable) return;
    const QStringList suffixes{QStringLiteral("Regular"), QStringLiteral("Medium"),
                               QStringLiteral("SemiBold"), QStringLiteral("Bold")};
    QStringList onDisk;
    QList<BundledFace> embeddedFaces;
    for (const QString& suffix : suffixes) {
        const QString name = QStringLiteral("Pretendard-") + suffix + QStringLiteral(".otf");
        const QString path = folder + QLatin1Char('/') + name;
        if (!QFile::exists(path)) continue;
        // An uncompressed embedded face is read in place from the program's mapped image;
        // registering it by path would copy all its bytes into the heap for good.
        const QResource resource(path);
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            embeddedFaces.append({name, resource.data(), resource.size()});
        else
            onDisk << path;
    }
    for (const QString& path : std::as_const(onDisk)) QFontDatabase::addApplicationFont(path);
    g_embeddedFaces = embeddedFaces;
    if (embeddedFaces.isEmpty()) {
        g_fontsAvailable = regularFaceCreatable();
        return;
    }

    // fontconfig reads each face handed to it through, to list its characters (some ms a start);
    // a folder of faces it reads once and from then on from its own cache. So a copy of the faces
    // in the user's cache folder is handed over as a folder, once it is there.
    const QString cacheFolder = embedded == EmbeddedFaces::ThroughCache ? bundledFaceCacheFolder() : QString();
    if (faceCacheIsCurrent(cacheFolder, embeddedFaces)
        && FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(QFile::encodeName(cacheFolder).constData()))) {
        g_fontsAvailable = regularFaceCreatable();
        if (g_fontsAvailable) return;
    }
    for (const BundledFace& face : std::as_const(embeddedFaces))
        QFontDatabase::addApplicationFontFromData(faceBytes(face));
    g_fontsAvailable = regularFaceCreatable();
    if (!g_fontsAvailable || cacheFolder.isEmpty() || !QCoreApplication::instance()) return;
    QTimer::singleShot(faceCacheDelayMs, QCoreApplication::instance(), [cacheFolder, embeddedFaces] {
        QThreadPool::globalInstance()->start([cacheFolder, embeddedFaces] {
            // A copy that cannot be written only leaves the next start as slow as this one.
            if (!faceCacheIsCurrent(cacheFolder, embeddedFaces) && !writeFaceCache(cacheFolder, embeddedFaces))
                return;
            // fontconfig's own cache of the folder, made here so that the next start only reads it.
            if (FcCache* cache = FcDirCacheRead(
                    reinterpret_cast<const FcChar8*>(QFile::encodeName(cacheFolder).constData()), FcFalse, nullptr))
                FcDirCacheUnload(cache);
        });
    });
}

void releaseBundledFontPages()
{
    for (const BundledFace& face : std::as_const(g_embeddedFaces))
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
