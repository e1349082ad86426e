/*
 * Builds the exercises form top to bottom once, then keeps it in step with the model in a loop. A
 * tap or choice goes to an operation of the model, and when the model reports a change, `refresh`
 * sets the controls again from its settings and pane state. The constructor therefore wires input
 * and leaves the on, off and selected states to `refresh`, which it calls itself at the end. The
 * chip maps and the widget pointers kept as members are what `refresh` works through, so they must
 * be filled before the first call.
 */
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "BrevoraCore/Localization/Generated/GlossaryStrings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "BrevoraCore/Window/PaneCopy.hpp"

#include "Brevora/Window/ExercisesPane.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Brevora/Model/AppModelSignals.hpp"
#include "Brevora/Window/Caption.hpp"
#include "Brevora/Window/CarefulFooter.hpp"
#include "Brevora/Window/Chip.hpp"
#include "Brevora/Window/FlowLayout.hpp"
#include "Brevora/Window/FormRows.hpp"
#include "Brevora/Window/FormSection.hpp"
#include "Brevora/Window/GroupedForm.hpp"
#include "Brevora/Window/HiddenMovesRow.hpp"
#include "Brevora/Window/HiddenMovesSheet.hpp"
#include "Brevora/Window/KitLabel.hpp"
#include "Brevora/Window/KitToggle.hpp"
#include "Brevora/Window/Segments.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

namespace {

using FormRows::fromStd;

// The order here is the order of the chips on screen. An area in neither this list nor
// `strengthenAreas` gets no chip, and `focusChip` throws for it, since it looks up with `at`.
constexpr std::array<FocusArea, 5> easeAreas{FocusArea::neck, FocusArea::shouldersUpperBack, FocusArea::lowerBack,
                                             FocusArea::hips, FocusArea::wrists};
constexpr std::array<FocusArea, 3> strengthenAreas{FocusArea::armsChest, FocusArea::legs, FocusArea::core};
// Also the display order, and the joints `carefulChip` can be asked for.
constexpr std::array<Joint, 5> joints{Joint::neck, Joint::shoulders, Joint::lowerBack, Joint::knees, Joint::wrists};

// A group the screen reader names as it enters, so that a chip says which of the pane's groups it is in.
class NamedGroup final : public QWidget, public AccessibleItem {
public:
    explicit NamedGroup(QString name) : name_(std::move(name)) { Accessible::install(); }
    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping, .name = name_}; }

private:
    QString name_;
};

// Lays the chips out in wrapping rows; the returned holder has no parent until the caller places
// it. A name is for chips with no named group around them: the focus chips pass none because their
// box already carries the title, while the joint chips have to bring their own.
QWidget* flow(const std::vector<Chip*>& chips, const QString& name = {}) {
    QWidget* holder = name.isEmpty() ? new QWidget : new NamedGroup(name);
    auto* layout = new FlowLayout(holder, MainWindowStyle::chipSpacing, MainWindowStyle::chipSpacing);
    for (auto* chip : chips) layout->addWidget(chip);
    return holder;
}

} // namespace

// The argument is moved into `model_`, so the body must read the member and not the emptied
// parameter. Sections appear in the order they are added here.
ExercisesPane::ExercisesPane(std::shared_ptr<AppModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new GroupedForm(this);
    layout->addWidget(form);

    // Focus areas: the chips toggle through the model, which refuses a third.
    focusSection_ = form->addSection(fromStd(Strings::Window::Exercises::focus()));
    auto* groups = new QWidget;
    auto* groupsLayout = new QVBoxLayout(groups);
    groupsLayout->setContentsMargins(0, 0, 0, 0);
    groupsLayout->setSpacing(12);
    // The areas are a generic parameter because the two arrays have different types, one of five
    // and one of three.
    const auto group = [&](const std::string& title, auto areas) {
        auto* box = new NamedGroup(fromStd(title));
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        auto* heading = new Caption(title);
        stack->addWidget(heading);
        std::vector<Chip*> chips;
        for (const FocusArea area : areas) {
            auto* chip = new Chip(fromStd(label(area)));
            // The chip's new state is ignored: the model decides whether the area is taken, and
            // `refresh` sets the chip from the settings. The area is captured by value because the
            // loop variable is gone by the time of the tap.
            connect(chip, &Chip::flipped, this, [this, area](bool) { model_->panes().tapFocus(area); });
            focusChips_[area] = chip;
            chips.push_back(chip);
        }
        stack->addWidget(flow(chips));
        groupsLayout->addWidget(box);
    };
    group(Strings::Window::Exercises::ease(), easeAreas);
    group(Strings::Window::Exercises::strengthen(), strengthenAreas);
    focusSection_->addRow(groups);
    // The text is a starting value: `refresh` replaces it, or hides the caption when there is
    // nothing to say.
    focusCaption_ = new CaptionView(PaneCopy::Caption::balancedMix());
    focusSection_->setFooter(focusCaption_);

    // How active.
    auto* howActive = form->addSection(fromStd(Strings::Window::Exercises::howActive()));
    // The labels must stand in the order of `allCases<Fitness>()`, because the chosen index picks
    // the case. The third segment has index 2, so it stores the case at position 2, and `refresh`
    // selects the segment again from the stored value's integer.
    fitness_ = new Segments({fromStd(Strings::Glossary::Fitness::rarely()), fromStd(Strings::Glossary::Fitness::sometimes()),
                             fromStd(Strings::Glossary::Fitness::regularly())},
                            fromStd(Strings::Window::Exercises::howActive()));
    connect(fitness_, &Segments::chosen, this, [this](int index) {
        model_->panes().setFitness(allCases<Fitness>()[std::size_t(index)]);
    });
    auto* fitnessRow = new QWidget;
    auto* fitnessLayout = new QHBoxLayout(fitnessRow);
    fitnessLayout->setContentsMargins(0, 0, 0, 0);
    fitnessLayout->addWidget(fitness_, 1);
    // Together with the stretch of 1 this lets the segments fill the row, unlike the dumbbells
    // control, which `labelled` keeps at its own width on the right.
    fitness_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    howActive->addRow(fitnessRow);

    // Near your desk.
    auto* kit = form->addSection(fromStd(Strings::Window::Exercises::nearYourDesk()));
    band_ = new KitToggle("lateral-raise-band", fromStd(Strings::Window::Exercises::band()),
                          fromStd(Strings::Window::Exercises::bandDetail()),
                          fromStd(Strings::Window::Exercises::bandSpoken()));
    // `clicked` is not emitted when code sets the check state, so redrawing from the model does
    // not come back here as a user's change.
    connect(band_->toggle(), &QCheckBox::clicked, this, [this](bool on) { model_->panes().setBand(on); });
    kit->addRow(band_);
    // None, one, pair: the same tie between label order and enum order as for fitness.
    dumbbells_ = new Segments({fromStd(Strings::Window::Exercises::dumbbellsNone()),
                               fromStd(Strings::Window::Exercises::dumbbellsOne()),
                               fromStd(Strings::Window::Exercises::dumbbellsPair())},
                              fromStd(Strings::Window::Exercises::dumbbellsSpoken()));
    connect(dumbbells_, &Segments::chosen, this, [this](int index) {
        model_->panes().setDumbbells(allCases<Kit::Dumbbells>()[std::size_t(index)]);
    });
    auto* dumbbellsLabel = new KitLabel("row-dumbbell", fromStd(Strings::Window::Exercises::dumbbells()),
                                        fromStd(Strings::Window::Exercises::dumbbellsDetail()));
    kit->addRow(FormRows::labelled(dumbbellsLabel, dumbbells_));
    floor_ = new KitToggle("push-ups", fromStd(Strings::Window::Exercises::floor()),
                           fromStd(Strings::Window::Exercises::floorDetail()),
                           fromStd(Strings::Window::Exercises::floorSpoken()));
    connect(floor_->toggle(), &QCheckBox::clicked, this, [this](bool on) { model_->panes().setFloor(on); });
    kit->addRow(floor_);
    kitCaption_ = new CaptionView(PaneCopy::kitCaption(model_->settings().kit));
    kit->setFooter(kitCaption_);

    // Careful with: the joint touched last is the one the footer explains.
    auto* careful = form->addSection(fromStd(Strings::Window::Exercises::carefulWith()));
    std::vector<Chip*> jointChips;
    for (const Joint joint : joints) {
        auto* chip = new Chip(fromStd(label(joint)));
        connect(chip, &Chip::flipped, this, [this, joint](bool wanted) {
            // The pane state is a copy, so the changed joint has to be written back. That happens
            // before the setting changes, so a redraw caused by `setCarefulWith` already finds the
            // joint just touched and explains it, not the one before.
            auto pane = model_->exercisesPane();
            pane.lastCareful = joint;
            model_->setExercisesPane(pane);
            model_->panes().setCarefulWith(joint, wanted);
        });
        carefulChips_[joint] = chip;
        jointChips.push_back(chip);
    }
    careful->addRow(flow(jointChips, fromStd(Strings::Window::Exercises::carefulWith())));
    carefulFooter_ = new CarefulFooter;
    careful->setFooter(carefulFooter_);

    // Hidden exercises, only while some are.
    hiddenSection_ = form->addSection();
    hiddenRow_ = new HiddenMovesRow;
    connect(hiddenRow_, &QAbstractButton::clicked, this, &ExercisesPane::showHiddenMoves);
    hiddenSection_->addRow(hiddenRow_);

    // The chime.
    auto* soundSection = form->addSection();
    sound_ = FormRows::switchFor(fromStd(Strings::Window::Exercises::soundOnDone()));
    connect(sound_, &QCheckBox::clicked, this, [this](bool on) { model_->panes().setSound(on); });
    soundSection->addRow(FormRows::labelled(FormRows::text(fromStd(Strings::Window::Exercises::soundOnDone())), sound_));
    soundSection->setFooter(new Caption(Strings::Window::Exercises::soundOnDoneDetail()));

    // Made last, because `refresh` uses the widget pointers without checking them. As a child of
    // the pane it goes away with it.
    auto* changes = new AppModelSignals(*model_, this);
    // The field that changed is ignored; the whole pane is redrawn each time.
    connect(changes, &AppModelSignals::changed, this, [this](AppModel::Field) { refresh(); });
    refresh();
}

// Asks `isHidden`, not `isVisible`, because a widget inside a window not yet shown is never
// visible, while `isHidden` tells what `refresh` decided.
CaptionView* ExercisesPane::focusFooter() const { return focusCaption_->isHidden() ? nullptr : focusCaption_; }

CarefulFooter* ExercisesPane::carefulFooter() const {
    return carefulFooter_->isHidden() ? nullptr : carefulFooter_;
}

HiddenMovesSheet* ExercisesPane::sheet() const { return sheet_; }

// Sets every control from the model and changes nothing in it, so it can be called at any time
// after construction.
void ExercisesPane::refresh() {
    const UserSettings& settings = model_->settings();
    const ExercisesPaneState pane = model_->exercisesPane();
    for (const auto& [area, chip] : focusChips_) chip->setOn(settings.focus().contains(area));
    // The caption depends on the chosen areas and on the pane's `twoAtMost` mark; with no caption
    // to give, the footer is hidden and keeps its old text.
    const auto focusCaption = PaneCopy::focusCaption(pane.twoAtMost, settings.focus());
    focusCaption_->setVisible(focusCaption.has_value());
    if (focusCaption) focusCaption_->display(*focusCaption);

    fitness_->setSelected(int(settings.fitness));
    band_->setOn(settings.kit.band);
    dumbbells_->setSelected(int(settings.kit.dumbbells));
    floor_->setOn(settings.kit.floor);
    kitCaption_->display(PaneCopy::kitCaption(settings.kit));

    for (const auto& [joint, chip] : carefulChips_) {
        chip->setOn(settings.carefulWith.contains(joint));
        const auto summary = model_->panes().carefulSummary(joint);
        // Without a summary the tooltip falls back to the joint's name, and the description below
        // is emptied so that an earlier one does not linger.
        chip->setToolTip(fromStd(summary ? summary->detail() : label(joint)));
        chip->setAccessibleDescription(summary ? fromStd(summary->detail()) : QString());
    }
    std::optional<CarefulWithSummary> explained;
    // The last touched joint is explained only while it is still chosen. After knees and then
    // wrists are switched on, the footer explains wrists; switching wrists off hides it, though
    // knees is still on.
    if (pane.lastCareful && settings.carefulWith.contains(*pane.lastCareful))
        explained = model_->panes().carefulSummary(*pane.lastCareful);
    carefulFooter_->setVisible(explained.has_value());
    if (explained) carefulFooter_->setCaptions(explained->captions());

    // The whole section goes, not just its row, so no empty box is left in the form.
    hiddenSection_->setVisible(!settings.hiddenMoves.empty());
    hiddenRow_->setCount(std::int64_t(settings.hiddenMoves.size()));

    // The click handler would not hear `setChecked` anyway; the blocker also silences `toggled`
    // for other listeners while the state is copied in.
    const QSignalBlocker quiet(sound_);
    sound_->setChecked(settings.sound);
}

void ExercisesPane::showHiddenMoves() {
    // One sheet at a time. The pointer clears itself when the sheet is destroyed, so nothing has
    // to reset it after closing.
    if (sheet_) return;
    sheet_ = new HiddenMovesSheet(model_, this);
    connect(sheet_, &QDialog::finished, sheet_, &QObject::deleteLater);
    // `open` returns at once, so the sheet must live on the heap and delete itself after
    // `finished`.
    sheet_->open();
}

} // namespace brevora
