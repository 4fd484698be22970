#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace corvel {

inline const QString bundledFontsFolder = QStringLiteral(":/fonts");

enum class EmbeddedFaces {
    // Through a copy in the user's cache folder once one was written (a few ms less a start; the
    // copy is made some seconds after the first start).
    ThroughCache,
    // Read in place from the program's image, whose pages can be given back.
    InPlace,
};

// Registers the Pretendard faces found in `folder` for this process, once; afterwards every
// font request uses them when the regular face can be created, else the system font.
void registerBundledFonts(const QString& folder = bundledFontsFolder,
                          EmbeddedFaces embedded = EmbeddedFaces::ThroughCache);
bool fontsAvailable();

// A face embedded in the program, read in place from its image.
struct BundledFace {
    QString name; // its file name, "Pretendard-Regular.otf"
    const uchar* data;
    qint64 size;
};
// Where the embedded faces are copied for fontconfig ($XDG_CACHE_HOME/CorvelFocus/fonts); empty
// when there is no cache folder.
QString bundledFaceCacheFolder();
// Whether `folder` holds a copy of each face (same size, same table directory).
bool faceCacheIsCurrent(const QString& folder, const QList<BundledFace>& faces);
// Writes each face into `folder` (made when missing), each file replaced whole.
bool writeFaceCache(const QString& folder, const QList<BundledFace>& faces);

// The faces' pages that drawing text read stay resident: a closed window gives them back (some
// 5 MB once a window showed much Korean text); glyphs still cached need none of them.
void releaseBundledFontPages();

// The face a weight uses: medium, semibold and bold have their own faces (heavy and black
// take bold); every lighter weight takes regular.
QString pretendardFaceName(QFont::Weight weight);

// `size` is in device-independent pixels (the unit of every size in the kit), halves included.
QFont pretendardFont(qreal size, QFont::Weight weight = QFont::Normal);

} // namespace corvel
