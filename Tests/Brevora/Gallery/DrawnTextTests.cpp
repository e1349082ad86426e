#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>
#include <gtest/gtest.h>

#include "Brevora/Gallery/OnboardingGallery.hpp"
#include "Brevora/Gallery/OverlayGallery.hpp"
#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryStage.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingCloseButton.hpp"
#include "Brevora/Onboarding/OnboardingView.hpp"
#include "Brevora/Onboarding/OnboardingWindowController.hpp"
#include "Brevora/Overlay/ExerciseView.hpp"
#include "Brevora/Overlay/OverlayHover.hpp"
#include "BrevoraCore/Catalogue/CatalogueLoading.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"

namespace brevora {
namespace {

// One run of text as the painter set it down, in device pixels: the ink of its glyphs, and the part of the
// device that the painter's clip and the widget being drawn left open at that moment.
struct DrawnText {
    QString text;
    QRectF ink;
    QRectF open;
};

// A paint engine that draws nothing and notes every text.
class TextRecordingEngine final : public QPaintEngine {
public:
    TextRecordingEngine(QSize size, std::vector<DrawnText>& texts)
        : QPaintEngine(QPaintEngine::AllFeatures), size_(size), texts_(texts) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        const QPainter* p = painter();
        // Drawn unseen: a hidden note at opacity 0 is not on the screen.
        if (p->opacity() < 0.01 || p->pen().color().alpha() == 0 || item.text().trimmed().isEmpty()) return;
        const QTransform toDevice = p->deviceTransform();
        const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text()).translated(origin);
        QRectF open{QPointF(), QSizeF(size_)};
        if (!systemClip().isEmpty()) open &= QRectF(systemClip().boundingRect());
        if (p->hasClipping()) open &= toDevice.mapRect(p->clipBoundingRect());
        texts_.push_back({item.text(), toDevice.mapRect(ink), open});
    }

private:
    QSize size_;
    std::vector<DrawnText>& texts_;
};

// A device of a fixed size in pixels at 96 dpi, ratio 1, that records the texts drawn on it.
class TextRecorder final : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : size_(size), engine_(size, texts_) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<DrawnText>& texts() const { return texts_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return 0;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    QSize size_;
    std::vector<DrawnText> texts_;
    mutable TextRecordingEngine engine_;
};

// What is wrong with a drawn text: shortened with an ellipsis, or cut at its sides by its widget, its clip or the
// screen. Half a pixel of ink past an edge is antialiasing. A line that runs under the top or bottom of what is
// open is a list scrolled under its edge (the change sheet's, a page that scrolls), and one wholly outside it is
// scrolled out of sight; a text drawn again under a clip over a whole copy of itself is a two-tone fill (the Esc
// key filling as it is held).
std::string fault(const DrawnText& drawn, const std::vector<DrawnText>& all, const std::vector<QString>& ownEllipses) {
    const bool ownEllipsis = std::find(ownEllipses.begin(), ownEllipses.end(), drawn.text) != ownEllipses.end();
    if (drawn.text.contains(QChar(0x2026)) && !ownEllipsis) return "elided";
    const QRectF open = drawn.open.adjusted(-0.5, -0.5, 0.5, 0.5);
    if (!open.intersects(drawn.ink)) return {};
    if (drawn.ink.left() >= open.left() && drawn.ink.right() <= open.right()) return {};
    const bool overWholeCopy = std::any_of(all.begin(), all.end(), [&](const DrawnText& other) {
        return other.text == drawn.text && other.ink == drawn.ink &&
               other.open.adjusted(-0.5, -0.5, 0.5, 0.5).contains(other.ink);
    });
    return overWholeCopy ? std::string() : "clipped";
}

void expectWhole(const std::string& state, const std::vector<DrawnText>& texts,
                 const std::vector<QString>& ownEllipses) {
    EXPECT_FALSE(texts.empty()) << state << " draws no text";
    for (const auto& drawn : texts) {
        const std::string wrong = fault(drawn, texts, ownEllipses);
        EXPECT_TRUE(wrong.empty()) << state << ": \"" << drawn.text.toStdString() << "\" " << wrong << ", ink "
                                   << drawn.ink.x() << ".." << drawn.ink.right() << " x " << drawn.ink.y() << ".."
                                   << drawn.ink.bottom() << ", open " << drawn.open.x() << ".."
                                   << drawn.open.right() << " x " << drawn.open.y() << ".." << drawn.open.bottom();
    }
}

// Every onboarding page state of the gallery, drawn as the window shows it (620 x 560, its only size), still and
// dark, with the window's close control: no text on it is cut or shortened.
TEST(DrawnText, EveryOnboardingStateShowsEveryTextWhole) {
    const std::vector<QString> ownEllipses{QString::fromStdString(Strings::Onboarding::Connect::looking()),
                                           QString::fromStdString(Strings::Onboarding::Connect::connecting())};
    const QSize window(OnboardingWindowController::width, OnboardingWindowController::height);
    for (const auto& state : OnboardingGallery::states()) {
        if (state.grid) continue;
        auto staged = state.build();
        QWidget holder;
        holder.resize(window);
        ViewContext::set(&holder, {.appearance = Appearance::dark, .still = true});
        auto* view = new OnboardingView(*staged.model, &holder);
        view->setGeometry(QRect(QPoint(), window));
        auto* close = new OnboardingCloseButton(&holder);
        close->move(OnboardingWindowController::closePlace());
        // A fade drawn through an effect paints from a picture of its widget; the texts are read without it.
        for (auto* child : holder.findChildren<QWidget*>()) child->setGraphicsEffect(nullptr);
        TextRecorder recorder(window);
        holder.render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
        expectWhole("onboarding-" + state.name, recorder.texts(), ownEllipses);
    }
}

// Every overlay state of the gallery on the narrowest supported screen, with the library's stop message.
TEST(DrawnText, EveryOverlayStateOnTheNarrowestScreenShowsEveryTextWhole) {
    const auto catalogue = loadCatalogue(resourceDirectory(), Localization::current()->rules().language());
    ASSERT_TRUE(catalogue);
    const auto cards = OverlayGallery::Cards::from(*catalogue);
    ASSERT_TRUE(cards);
    const QSizeF screen(GalleryAll::overlaySizes[0][0], GalleryAll::overlaySizes[0][1]);
    for (const auto& state : OverlayGallery::states(*cards)) {
        const auto stage = GalleryStage::make();
        const auto session = state.drive(*stage);
        OverlayHover hover;
        hover.setStop(state.hovered);
        TextRecorder recorder(screen.toSize());
        {
            QPainter painter(&recorder);
            ExerciseView::drawStill(painter, screen, session, stage->clock->now(), state.look, hover,
                                    catalogue->rules().global.stopMessage);
        }
        expectWhole("overlay-" + state.name, recorder.texts(), {});
    }
}

} // namespace
} // namespace brevora
