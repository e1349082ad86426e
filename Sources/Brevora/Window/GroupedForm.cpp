#include "Brevora/Window/GroupedForm.hpp"

#include <QScrollBar>
#include <QVBoxLayout>

#include "Brevora/Widgets/ScrollBarStyle.hpp"

#include "Brevora/Window/FormSection.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

GroupedForm::GroupedForm(QWidget* parent) : QScrollArea(parent), content_(new QWidget), column_(new QVBoxLayout) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The stock bar's handle all but vanishes on the light window, and nothing would say the pane goes on.
    ScrollBarStyle::apply(*verticalScrollBar());
    // Not a stop of its own: Tab goes through its controls, and the form scrolls to the one that takes the focus.
    setFocusPolicy(Qt::NoFocus);
    column_->setContentsMargins(MainWindowStyle::formMargin, MainWindowStyle::formMargin, MainWindowStyle::formMargin,
                                MainWindowStyle::formMargin);
    column_->setSpacing(MainWindowStyle::sectionSpacing);
    column_->addStretch(1);
    content_->setLayout(column_);
    setWidget(content_);
    // The sections stand on the window's own colour.
    content_->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

FormSection* GroupedForm::addSection(const QString& header) {
    auto* section = new FormSection(header, content_);
    // Before the closing stretch.
    column_->insertWidget(column_->count() - 1, section);
    return section;
}

} // namespace brevora
