#pragma once

#include <memory>

#include <QDialog>

class QPushButton;
class QVBoxLayout;

namespace brevora {

class AppModel;
class FormSection;

// The hidden exercises, each with its Unhide button, as a sheet over the settings window. Return presses Done,
// Escape closes it, and it closes by itself once nothing is hidden any more.
class HiddenMovesSheet final : public QDialog {
public:
    HiddenMovesSheet(std::shared_ptr<AppModel> model, QWidget* parent);

    static constexpr int width = 420;
    static constexpr int height = 360;

    QPushButton* doneButton() const { return done_; }
    // The Unhide buttons, one per row in order.
    QList<QPushButton*> unhideButtons() const;

private:
    void rebuild();
    void modelChanged();

    std::shared_ptr<AppModel> model_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    QPushButton* done_;
    bool wasEmpty_;
};

} // namespace brevora
