#pragma once

#include <QFont>
#include <QString>

namespace corvel {

inline const QString bundledFontsFolder = QStringLiteral(":/fonts");

// Registers the Pretendard faces found in `folder` for this process, once; afterwards every
// font request uses them when the regular face can be created, else the system font.
void registerBundledFonts(const QString& folder = bundledFontsFolder);
bool fontsAvailable();

// The faces' pages that drawing text read stay resident: a closed window gives them back (some
// 5 MB once a window showed much Korean text); glyphs still cached need none of them.
void releaseBundledFontPages();

// The face a weight uses: medium, semibold and bold have their own faces (heavy and black
// take bold); every lighter weight takes regular.
QString pretendardFaceName(QFont::Weight weight);

// `size` is in device-independent pixels (the unit of every size in the kit), halves included.
QFont pretendardFont(qreal size, QFont::Weight weight = QFont::Normal);

} // namespace corvel
