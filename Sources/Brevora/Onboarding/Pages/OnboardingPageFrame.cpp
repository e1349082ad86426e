/*
 * Puts a page's title and content into a fixed frame, the content inside a zone widget that clips
 * or scrolls it. The constructor and relayout() both go through buildZone(), which measures the
 * content, makes the zone and takes the content in as a descendant. OnboardingCentred is content
 * for such a zone: it turns a block's top in window coordinates into an offset from the content
 * line, where the zone starts.
 */
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"

#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"

#include <cmath>

#include <QGraphicsEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>

#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPageTitle.hpp"

namespace brevora {

namespace {

constexpr int windowWidth = static_cast<int>(OnboardingLayout::windowWidth);

// Leaves the content untouched except for its lowest 24 pt, which fade out towards the zone's lower edge.
class OverflowFade final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        // The pixmap comes in device coordinates, which is why the painter's transform is reset
        // before it is drawn back at offset.
        QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull()) return;
        {
            // The inner scope ends this painter before the pixmap is drawn.
            QPainter mask(&pixmap);
            const QSizeF size = pixmap.deviceIndependentSize();
            QLinearGradient fade(0, size.height() - OnboardingLayout::overflowFade, 0, size.height());
            fade.setColorAt(0, Qt::black);
            fade.setColorAt(1, Qt::transparent);
            // DestinationIn multiplies the pixmap's alpha by the gradient's: halfway down the
            // strip about half the content's opacity is left. Only the filled strip is affected.
            mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            mask.fillRect(QRectF(0, size.height() - OnboardingLayout::overflowFade, size.width(),
                                 OnboardingLayout::overflowFade),
                          fade);
        }
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }
};

// An explicitly set height wins over the size hint. buildZone() sets the content's geometry
// itself, so from then on content that has grown must resize itself before relayout().
int naturalHeight(QWidget* content) {
    return content->height() > 0 && content->testAttribute(Qt::WA_Resized) ? content->height()
                                                                           : content->sizeHint().height();
}

} // namespace

OnboardingPageFrame::OnboardingPageFrame(OnboardingPage page, std::string title, std::optional<std::string> lede,
                                         bool scrolls, QWidget* content, QWidget* parent)
    : QWidget(parent), page_(page) {
    Accessible::install();
    resize(windowWidth, static_cast<int>(OnboardingLayout::windowHeight));
    title_ = new OnboardingPageTitle(std::move(title), std::move(lede), this);
    title_->move(static_cast<int>((OnboardingLayout::windowWidth - OnboardingPageTitle::blockWidth) / 2),
                 static_cast<int>(OnboardingLayout::titleTop));

    content_ = content;
    buildZone(scrolls);
}

void OnboardingPageFrame::relayout(bool scrolls) {
    // Deleting the zone deletes its children, so the content is taken out first to survive into
    // the new one.
    if (content_) content_->setParent(nullptr);
    delete zone_;
    zone_ = nullptr;
    buildZone(scrolls);
    // A widget made or given a new parent after the frame is on screen stays hidden until shown.
    zone_->show();
    if (content_) content_->show();
}

void OnboardingPageFrame::buildZone(bool scrolls) {
    QWidget* content = content_;
    const QRect zoneRect = zone().toAlignedRect();
    const int contentHeight = content ? naturalHeight(content) : 0;
    // Stillness is read only when the zone is built; a later change takes effect at the next
    // relayout().
    if (scrolls && !ViewContext::of(this).still) {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        auto* holder = new QWidget;
        // The spare height lets the end of the content scroll clear of the fade: 400 pt of content
        // gets a 424 pt holder.
        holder->resize(windowWidth, contentHeight + static_cast<int>(OnboardingLayout::overflowFade));
        if (content) {
            content->setParent(holder);
            content->setGeometry(0, 0, windowWidth, contentHeight);
        }
        scroll->setWidget(holder);
        zone_ = scroll;
    } else {
        zone_ = new QWidget(this);
        if (content) {
            content->setParent(zone_);
            content->setGeometry(0, 0, windowWidth, contentHeight);
        }
    }
    zone_->setGeometry(zoneRect);
    // The effect sits on the zone and not on the content, so the fade stays at the lower edge
    // while the content moves beneath it. A still page gets it too.
    if (scrolls) zone_->setGraphicsEffect(new OverflowFade(zone_));
}

void OnboardingPageFrame::setTitle(std::string title, std::optional<std::string> lede) {
    title_->setText(std::move(title), std::move(lede));
}

QRectF OnboardingPageFrame::zone() const {
    return {0, OnboardingLayout::contentLine, OnboardingLayout::windowWidth, OnboardingLayout::zoneHeight(page_)};
}

OnboardingCentred::OnboardingCentred(double height, double top, double bottom, QWidget* content, QWidget* parent)
    : QWidget(parent), blockTop_(OnboardingLayout::centredTop(height, top, bottom)) {
    // Widgets sit on whole points: a half-point top rounds down.
    const int offset = static_cast<int>(std::floor(blockTop_ - OnboardingLayout::contentLine));
    const int blockHeight = static_cast<int>(std::ceil(height));
    // The height includes the empty space above the block, and this explicit size is what
    // naturalHeight() reads. With the content line at 176, a 100 pt block at 250 has offset 74 and
    // makes the widget 174 high.
    resize(windowWidth, offset + blockHeight);
    if (content) {
        content->setParent(this);
        content->setGeometry(0, offset, windowWidth, blockHeight);
    }
}

} // namespace brevora
