#include "Brevora/Widgets/SystemFont.hpp"

#include <QFontDatabase>
#include <QGuiApplication>

namespace brevora {

QFont systemFont(int pixelSize, QFont::Weight weight, double tracking) {
    static const bool hasInter = QFontDatabase::families().contains(QStringLiteral("Inter"));
    QFont font = hasInter ? QFont(QStringLiteral("Inter")) : QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    // Unhinted outlines keep fractional advances, so text measures the same at every pixel ratio.
    font.setHintingPreference(QFont::PreferNoHinting);
    if (tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

} // namespace brevora
