/*
 * Builds the ready page's three rows and keeps them, and the hours editor, in step with the model.
 * The controls write to the model through guarded actions, and the model's observer then calls
 * refresh(), which reads the settings back and ends in syncPopover(). That step compares the
 * model's flag with the editor on screen and opens, updates or closes it. The still editor is a
 * child of the page and the live one a window of its own, but both get their place from
 * popoverPlace(). A pop-up that hides by itself clears the flag, while one hidden by closePopup()
 * leaves it alone.
 */
#include "Brevora/Onboarding/Pages/OnboardingReadyPage.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGuardedAction.hpp"

#include "Brevora/Widgets/SoftShadow.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Onboarding/Controls/OnboardingChip.hpp"
#include "Brevora/Onboarding/Controls/OnboardingHairline.hpp"
#include "Brevora/Onboarding/Controls/OnboardingHoursPopover.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPopoverPlacement.hpp"
#include "Brevora/Onboarding/Controls/OnboardingQuietPill.hpp"
#include "Brevora/Onboarding/Pages/OnboardingReadyRow.hpp"
#include "Brevora/Onboarding/Controls/OnboardingSwitch.hpp"
#include "Brevora/Services/DesktopCompositing.hpp"
#include "BrevoraCore/Onboarding/HoursSummary.hpp"
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <functional>

namespace brevora {

namespace {

using Kind = OnboardingStop::Kind;
namespace Text = Strings::Onboarding::Ready;

// The still editor's shadow: black at 0.5, blurred by 24 pt, 12 pt down.
class PopoverShadow final : public OnboardingPiece {
public:
    using OnboardingPiece::OnboardingPiece;
    // In the page's coordinates, as this piece starts at the page's corner and covers all of it;
    // that leaves the blur room around the card.
    QRectF card;

protected:
    void paintPiece(QPainter& painter) override {
        SoftShadow::paint(painter, {card.translated(0, 12), OnboardingHoursPopover::cornerRadius},
                          QColor::fromRgbF(0, 0, 0, 0.5), 24);
    }
};

// The live editor's window. A click outside closes it, as Escape does; a click on the pill that opened it
// only closes it, so that the same click does not open it again.
class HoursPopup final : public QWidget {
public:
    HoursPopup(OnboardingModel& model, QWidget* parent)
        : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_TranslucentBackground);
        popover = new OnboardingHoursPopover(model, this);
        // No shadow here to set the card off from the page.
        popover->outlined = true;
        resize(popover->size());
        // The window takes the popover's new size first, so that the page's callback places it by
        // the size it now has.
        popover->changed = [this] {
            resize(popover->size());
            if (changed) changed();
        };
    }

    OnboardingHoursPopover* popover;
    // In screen coordinates, since a press outside this window is compared with it by its global
    // position.
    QRect opener;
    std::function<void()> changed;
    std::function<void()> closed;

    // Its controls take the toolkit's focus: Tab walks the day chips and the two menus, Space presses.
    void focusFirst() {
        // Disabled chips are passed over. With none enabled, the focus stays where it was.
        for (OnboardingChip* chip : popover->chips()) {
            if (!chip->isEnabled()) continue;
            chip->setFocus(Qt::TabFocusReason);
            Accessible::moveFocus(chip);
            return;
        }
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Qt closes a pop-up on a press outside it and may replay that press to the widget below.
        // Over the pill the replay would toggle the flag back on, so it is turned off there;
        // elsewhere the press still reaches what was clicked.
        if (!rect().contains(event->position().toPoint()) &&
            opener.contains(event->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
        QWidget::mousePressEvent(event);
    }
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        // Called on a copy, so that the function stays alive while it runs even if the member is
        // cleared meanwhile.
        if (const auto tell = closed) tell();
    }

};

// False too when the model has no stop in focus.
bool focusedOn(const OnboardingModel& model, Kind kind) {
    const auto& stop = model.focus().stop;
    return stop && stop->kind == kind;
}

} // namespace

OnboardingReadyPage::OnboardingReadyPage(OnboardingModel& model, QWidget* parent)
    : QWidget(parent), model_(model),
      observer_(model.observe([this](OnboardingModel::Field) { refresh(); })) {
    Accessible::install();
    resize(static_cast<int>(OnboardingLayout::windowWidth), static_cast<int>(OnboardingLayout::windowHeight));

    // One row and the hairline above it. With a hairline of 1 the pitch is 56: the four lines lie
    // at 0, 56, 112 and 168, the rows at 1, 57 and 113, and the content is 3 × 56 + 1 = 169 high,
    // which takes in the closing line.
    const int pitch = static_cast<int>(OnboardingReadyRow::rowHeight + OnboardingLayout::hairline);
    auto* content = new QWidget;
    content->resize(static_cast<int>(OnboardingLayout::windowWidth), 3 * pitch + 1);
    for (int i = 0; i < 4; ++i)
        (new OnboardingHairline(OnboardingLayout::columnWidth, content))
            ->move(static_cast<int>(OnboardingLayout::margin), pitch * i);

    change_ = new OnboardingQuietPill(Text::change(), OnboardingQuietPill::Size::mini);
    change_->setAction(guardedAction(*this, model_, [this] { model_.setShowsHours(!model_.showsHours()); }));
    // Set before the switch joins the page, so that it shows the stored value without sliding to it.
    login_ = new OnboardingSwitch(Text::openAtLogin());
    login_->setOn(model_.host().settings().openAtLogin);
    login_->setAction(guardedAction(*this, model_, [this] { model_.toggleOpenAtLogin(); }));

    rows_[0] = new OnboardingReadyRow(Text::startsGently(),
                                      Text::startsGentlyDetail(), nullptr, content);
    // The empty title is a placeholder until refresh() below puts the hours in words.
    rows_[1] = new OnboardingReadyRow("", std::nullopt, change_, content);
    rows_[2] = new OnboardingReadyRow(Text::openAtLogin(), std::nullopt, login_, content);
    for (int r = 0; r < 3; ++r)
        rows_[r]->move(0, 1 + pitch * r);

    frame_ = new OnboardingPageFrame(OnboardingPage::ready, Text::title(), std::nullopt,
                                     false, content, this);
    // If the flag is already set, a still page gets its editor here. A live one is not visible
    // yet, so its window waits for showEvent().
    refresh();
}

OnboardingReadyPage::~OnboardingReadyPage() {
    // The observer goes first, so that no change in the model reaches a page half taken down.
    // Closing the pop-up then leaves the model's flag as it stands.
    model_.stopObserving(observer_);
    closePopup();
}

OnboardingReadyRow* OnboardingReadyPage::row(std::size_t index) const {
    return index < 3 ? rows_[index] : nullptr;
}

OnboardingHoursPopover* OnboardingReadyPage::popover() const {
    if (stillPopover_) return stillPopover_;
    // The cast holds because openPopup() alone fills popup_, with a HoursPopup. The QPointer turns
    // null if the window is deleted elsewhere.
    return popup_ ? static_cast<HoursPopup*>(popup_.data())->popover : nullptr;
}

void OnboardingReadyPage::refresh() {
    const UserSettings settings = model_.host().settings();
    const HoursSummary summary(settings.schedule, model_.host().calendar(), model_.host().clockStyle());
    rows_[1]->setTexts(summary.title, summary.caption);
    change_->setFocused(focusedOn(model_, Kind::changeHours));
    // The switch follows the stored setting, not the click, so it shows what the toggle really led
    // to.
    login_->setOn(settings.openAtLogin);
    login_->setFocused(focusedOn(model_, Kind::openAtLogin));
    syncPopover();
}

void OnboardingReadyPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // By now the page counts as visible, which the live branch of syncPopover() asks for before it
    // opens a window.
    syncPopover();
}

void OnboardingReadyPage::syncPopover() {
    const bool shown = model_.showsHours();
    if (ViewContext::of(this).still) {
        if (shown && !stillPopover_) {
            // Made before the popover: later siblings stack on top, so the shadow stays under the
            // card.
            stillShadow_ = new PopoverShadow(this);
            stillShadow_->resize(size());
            stillPopover_ = new OnboardingHoursPopover(model_, this);
            placeStillPopover();
            stillShadow_->show();
            stillPopover_->show();
        } else if (!shown && stillPopover_) {
            delete stillPopover_;
            delete stillShadow_;
            stillPopover_ = nullptr;
            stillShadow_ = nullptr;
        } else if (stillPopover_) {
            stillPopover_->refresh();
            placeStillPopover();
        }
        return;
    }
    // With the flag set and the page hidden nothing happens here; the next show event tries again.
    // An open pop-up is refreshed and placed anew, because new contents can change its size.
    if (shown && !popup_ && isVisible())
        openPopup();
    else if (!shown && popup_)
        closePopup();
    else if (popup_) {
        static_cast<HoursPopup*>(popup_.data())->popover->refresh();
        placePopup();
    }
}

OnboardingPopoverPlacement OnboardingReadyPage::popoverPlace(const QSizeF& size) const {
    // The pill's geometry is in its row's coordinates and is mapped up to the page's, the space in
    // which the placement is worked out.
    const QRectF pill =
        change_->controlGeometry().translated(QPointF(change_->parentWidget()->mapTo(this, QPoint(0, 0))));
    // The last argument is the corner radius plus half the arrow's width: an arrow centred that
    // far from the card's side has its base just past the rounded corner, on the straight edge.
    return OnboardingPopoverPlacement::below(
        pill, size, QRectF(rect()),
        OnboardingHoursPopover::cornerRadius + OnboardingHoursPopover::arrowWidth / 2);
}

void OnboardingReadyPage::placeStillPopover() {
    const auto place = popoverPlace(QSizeF(stillPopover_->size()));
    stillPopover_->move(place.frame.topLeft().toPoint());
    stillPopover_->setArrowX(place.arrowX);
    // Read after the move, since the popover's position carries its card into the page's
    // coordinates.
    static_cast<PopoverShadow*>(stillShadow_)->card = stillPopover_->card().translated(stillPopover_->pos());
    stillShadow_->update();
}

void OnboardingReadyPage::placePopup() {
    auto* popup = static_cast<HoursPopup*>(popup_.data());
    const auto place = popoverPlace(QSizeF(popup->popover->size()));
    // The pop-up is a window of its own, so the place in the page is turned into one on the
    // screen.
    popup->move(mapToGlobal(place.frame.topLeft().toPoint()));
    popup->popover->setArrowX(place.arrowX);
    // Without a compositor the window's clear parts show black: the window takes the popover's shape instead.
    if (!DesktopCompositing::translucentWindows())
        popup->setMask(QRegion(popup->popover->shape().toFillPolygon().toPolygon()));
}

void OnboardingReadyPage::openPopup() {
    auto* popup = new HoursPopup(model_, this);
    // Stored before placePopup(), which finds the window through this member.
    popup_ = popup;
    placePopup();
    const QRectF pill = change_->controlGeometry();
    const QWidget* row = change_->parentWidget();
    popup->opener = QRect(row->mapToGlobal(pill.topLeft().toPoint()), pill.size().toSize());
    popup->changed = [this] { refresh(); };
    popup->closed = [this] {
        // Closed by the desktop: the flag follows. The window goes once its event is over.
        if (auto* gone = popup_.data()) {
            // Cleared before the flag, so that a refresh set off by the model finds no pop-up left
            // to close a second time.
            popup_ = nullptr;
            gone->deleteLater();
        }
        model_.setShowsHours(false);
    };
    popup->show();
    Accessible::openedPopup(change_, popup);
    // Opened from the keyboard: the keyboard, and the screen reader, go on inside it.
    if (focusedOn(model_, Kind::changeHours)) popup->focusFirst();
}

void OnboardingReadyPage::closePopup() {
    if (!popup_) return;
    auto* popup = static_cast<HoursPopup*>(popup_.data());
    // The member and both callbacks are cleared before hide(), whose hide event would otherwise
    // run `closed` and write to the model. Deletion waits for the event loop, as the call may come
    // from a control inside the pop-up.
    popup_ = nullptr;
    popup->closed = nullptr;
    popup->changed = nullptr;
    popup->hide();
    popup->deleteLater();
}

} // namespace brevora
