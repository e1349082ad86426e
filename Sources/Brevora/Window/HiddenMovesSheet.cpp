/*
 * Builds a fixed-size dialog with a scrolling list of hidden moves above a bar with the Done
 * button. Pressing a row's Unhide button changes the model; the model's settings signal comes back
 * through modelChanged, which may close the sheet and then rebuilds the rows. The rows are
 * therefore made only from the model's state, never edited in place.
 */
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"

#include "Brevora/Window/HiddenMovesSheet.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Brevora/Model/AppModelSignals.hpp"
#include "Brevora/Window/FigureImage.hpp"
#include "Brevora/Window/FormRows.hpp"
#include "Brevora/Window/FormSection.hpp"
#include "Brevora/Window/GroupedForm.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"
#include "Brevora/Window/WindowPill.hpp"

namespace brevora {

// The initial emptiness is read through model_, not the parameter, which has already been moved
// from; this relies on model_ being declared before wasEmpty_.
HiddenMovesSheet::HiddenMovesSheet(std::shared_ptr<AppModel> model, QWidget* parent)
    : QDialog(parent), model_(std::move(model)), wasEmpty_(model_->settings().hiddenMoves.empty()) {
    setWindowModality(Qt::WindowModal);
    setFixedSize(width, height);
    setWindowTitle(FormRows::fromStd(Strings::Window::Exercises::hiddenExercises()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* form = new GroupedForm(this);
    auto* section = form->addSection(FormRows::fromStd(Strings::Window::Exercises::hiddenExercises()));
    rows_ = new QWidget;
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    section->addRow(rows_);
    layout->addWidget(form, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 16, 16, 16);
    bar->addStretch(1);
    done_ = new WindowPill(FormRows::fromStd(Strings::Window::Exercises::done()), WindowPill::Size::regular, this);
    // Return reaches Done as the dialog's default button. The Unhide buttons turn off autoDefault
    // in rebuild, so that none of them takes that role when it gains the focus.
    done_->setDefault(true);
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(done_);
    layout->addLayout(bar);
    // Escape is the dialog's own reject, which closes it as the hidden close button would.

    auto* changes = new AppModelSignals(*model_, this);
    connect(changes, &AppModelSignals::changed, this, [this](AppModel::Field field) {
        if (field == AppModel::Field::settings) modelChanged();
    });
    rebuild();
}

QList<QPushButton*> HiddenMovesSheet::unhideButtons() const {
    // Finds the buttons by the object name rebuild gives them, so the two strings must stay the
    // same.
    return rows_->findChildren<QPushButton*>(QStringLiteral("unhide"));
}

void HiddenMovesSheet::modelChanged() {
    const bool empty = model_->settings().hiddenMoves.empty();
    // Only a change to empty closes it; a sheet opened on nothing stays until dismissed.
    if (empty && !wasEmpty_ && isVisible()) accept();
    // Updated only after the comparison above, which needs the previous state. With two moves
    // hidden, unhiding one leaves this false; unhiding the second finds the list empty with
    // wasEmpty_ still false, and the sheet closes.
    wasEmpty_ = empty;
    rebuild();
}

// Empties the layout and fills it again from the model. Runs once at construction and then after
// each settings change, whichever setting it was.
void HiddenMovesSheet::rebuild() {
    while (auto* item = rowsLayout_->takeAt(0)) {
        // Later: the Unhide button that asked for this rebuild is still finishing its click.
        if (auto* widget = item->widget()) {
            widget->hide();
            // Taken out of rows_ at once, so that unhideButtons does not return the old buttons
            // while they wait to be deleted.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands over the layout item, and deleting the item does not delete its widget, so
        // each is disposed of separately.
        delete item;
    }
    for (const auto& move : model_->panes().hiddenMoveRows()) {
        auto* row = new QWidget(rows_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(10);
        line->addWidget(new FigureImage(move.figure, MainWindowStyle::figureSide));
        line->addWidget(FormRows::text(FormRows::fromStd(move.name)), 1);
        auto* unhide = new WindowPill(FormRows::fromStd(Strings::Window::Exercises::unhide()), WindowPill::Size::regular, row);
        unhide->setObjectName(QStringLiteral("unhide"));
        unhide->setAutoDefault(false);
        unhide->setAccessibleName(FormRows::fromStd(Strings::Window::Exercises::unhideSpoken(move.name)));
        // The id is copied into the handler, since the loop's move is gone by the time the button
        // is clicked.
        const MoveID id = move.id;
        connect(unhide, &QPushButton::clicked, this, [this, id] { model_->panes().unhide(id); });
        line->addWidget(unhide);
        rowsLayout_->addWidget(row);
    }
}

} // namespace brevora
