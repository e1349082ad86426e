/*
 * Builds a title and a lede as two child pieces at fixed places and moves the accessibility focus
 * to the title once, after a delay. New text goes through the block to the children, which repaint
 * only when their words differ. The focus move needs a frame clock from the view context, so it is
 * tried at construction and again at each show until a clock is found. The pending move is kept so
 * that the destructor can cancel it.
 */
#include "BrevoraCore/Day/ScheduledWork.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingPageTitle.hpp"

#include <QPainter>
#include <QPointer>

#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Onboarding/Controls/OnboardingLines.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

class TitleLine final : public OnboardingPiece {
public:
    TitleLine(std::string title, QWidget* parent) : OnboardingPiece(parent), title_(std::move(title)) {
        setGeometry(0, 0, static_cast<int>(OnboardingPageTitle::blockWidth),
                    static_cast<int>(OnboardingPageTitle::titleHeight));
    }
    void setTitle(std::string title) {
        if (title == title_) return;
        title_ = std::move(title);
        update();
    }
    AccessibleFacts accessibleFacts() const override {
        // The name is the title as given; the typographic setting and the fitting to the width are
        // applied only when painting.
        return {.role = QAccessible::Heading, .name = QString::fromStdString(title_), .header = true};
    }

protected:
    void paintPiece(QPainter& painter) override {
        painter.setPen(Qt::white);
        OnboardingText{QString::fromStdString(ScreenTypography::set(title_)), 30, QFont::DemiBold}
            .fitted(OnboardingPageTitle::blockWidth)
            .draw(painter, QRectF(rect()));
    }

private:
    std::string title_;
};

class Lede final : public OnboardingPiece {
public:
    Lede(std::optional<std::string> lede, QWidget* parent) : OnboardingPiece(parent), lede_(std::move(lede)) {
        // Centred under the title: x is (524 - 480) / 2 = 22, and y is 36 + 10 = 46.
        setGeometry(static_cast<int>((OnboardingPageTitle::blockWidth - OnboardingPageTitle::ledeWidth) / 2),
                    static_cast<int>(OnboardingPageTitle::titleHeight + OnboardingPageTitle::gap),
                    static_cast<int>(OnboardingPageTitle::ledeWidth),
                    static_cast<int>(OnboardingPageTitle::ledeHeight));
        balance();
    }
    void setLede(std::optional<std::string> lede) {
        if (lede == lede_) return;
        lede_ = std::move(lede);
        balance();
        update();
    }
    AccessibleFacts accessibleFacts() const override {
        // Without a lede the piece stays in place but gives the same empty facts as a plain piece.
        if (!lede_) return {};
        return {.role = QAccessible::StaticText, .name = QString::fromStdString(*lede_)};
    }

protected:
    void paintPiece(QPainter& painter) override {
        painter.setPen(OnboardingStyle::secondary(context().desktop));
        OnboardingText::drawLines(painter, lines_, 15.5, QRectF(rect()), OnboardingStyle::ledeLinePitch);
    }

private:
    // Breaks the lede into the lines that painting reads. It must run after every change of the
    // lede, or the old lines stay on screen; with no lede the list is left empty and nothing is
    // drawn.
    void balance() {
        lines_.clear();
        if (!lede_) return;
        const auto balanced =
            OnboardingLines::balanced(ScreenTypography::set(*lede_), 15.5, OnboardingPageTitle::ledeWidth);
        lines_ = QString::fromStdString(balanced).split(QLatin1Char('\n'));
    }

    std::optional<std::string> lede_;
    QStringList lines_;
};

} // namespace

OnboardingPageTitle::OnboardingPageTitle(std::string title, std::optional<std::string> lede, QWidget* parent)
    : QWidget(parent), title_(new TitleLine(std::move(title), this)), lede_(new Lede(std::move(lede), this)) {
    Accessible::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(static_cast<int>(blockWidth), static_cast<int>(blockHeight));
    armFocus();
}

void OnboardingPageTitle::setText(std::string title, std::optional<std::string> lede) {
    // The members are plain widget pointers because the two classes are local to this file; the
    // casts hold because the constructor creates exactly these types.
    static_cast<TitleLine*>(title_)->setTitle(std::move(title));
    static_cast<Lede*>(lede_)->setLede(std::move(lede));
}

OnboardingPageTitle::~OnboardingPageTitle() {
    if (focusMove_) focusMove_->cancel();
}

AccessibleFacts OnboardingPageTitle::accessibleFacts() const { return {.role = QAccessible::Grouping}; }

void OnboardingPageTitle::showEvent(QShowEvent* event) {
    armFocus();
    QWidget::showEvent(event);
}

// Schedules the focus move at most once. Without a clock it returns unarmed, so a later show can
// try again; a still context counts as armed but schedules nothing, so later shows do not move the
// focus either.
void OnboardingPageTitle::armFocus() {
    const ViewContext ctx = ViewContext::of(this);
    if (armed_ || !ctx.frameClock) return;
    armed_ = true;
    if (ctx.still) return;
    const double delay = ctx.desktop.reduceMotion ? reducedFocusDelay : focusDelay;
    // The guarded pointer turns the callback into a no-op if the title is gone by the time it
    // runs.
    focusMove_ = ctx.frameClock->after(delay, [title = QPointer<QWidget>(title_)] {
        if (title) Accessible::moveFocus(title);
    });
}

} // namespace brevora
