#pragma once

#include <map>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/Joint.hpp"

class QCheckBox;

namespace brevora {

class AppModel;
class CaptionView;
class CarefulFooter;
class Chip;
class FormSection;
class HiddenMovesRow;
class HiddenMovesSheet;
class KitToggle;
class Segments;

// The settings that shape which exercises come: focus areas, how active, the kit near the desk, joints to be
// careful with, hidden exercises and the chime. It holds no settings: it draws the model's and changes them
// through the model's operations, and redraws on every change of the model.
class ExercisesPane final : public QWidget {
public:
    explicit ExercisesPane(std::shared_ptr<AppModel> model, QWidget* parent = nullptr);

    Chip* focusChip(FocusArea area) const { return focusChips_.at(area); }
    Chip* carefulChip(Joint joint) const { return carefulChips_.at(joint); }
    // Absent while hidden.
    CaptionView* focusFooter() const;
    CarefulFooter* carefulFooter() const;
    HiddenMovesRow* hiddenMovesRow() const { return hiddenRow_; }
    // While shown.
    HiddenMovesSheet* sheet() const;
    Segments* fitness() const { return fitness_; }
    Segments* dumbbells() const { return dumbbells_; }

    void refresh();

private:
    void showHiddenMoves();

    std::shared_ptr<AppModel> model_;
    std::map<FocusArea, Chip*> focusChips_;
    std::map<Joint, Chip*> carefulChips_;
    FormSection* focusSection_ = nullptr;
    CaptionView* focusCaption_ = nullptr;
    Segments* fitness_ = nullptr;
    KitToggle* band_ = nullptr;
    Segments* dumbbells_ = nullptr;
    KitToggle* floor_ = nullptr;
    CaptionView* kitCaption_ = nullptr;
    CarefulFooter* carefulFooter_ = nullptr;
    FormSection* hiddenSection_ = nullptr;
    HiddenMovesRow* hiddenRow_ = nullptr;
    QCheckBox* sound_ = nullptr;
    QPointer<HiddenMovesSheet> sheet_;
};

} // namespace brevora
