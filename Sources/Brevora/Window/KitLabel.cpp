/*
 * Lays out a figure, centred vertically, beside a column with the title over its caption; the
 * widget keeps no pointers to them, so its content is fixed at construction.
 */
#include "Brevora/Window/KitLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Brevora/Window/Caption.hpp"
#include "Brevora/Window/FigureImage.hpp"
#include "Brevora/Window/FormRows.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

KitLabel::KitLabel(const std::string& figure, const QString& title, const QString& caption, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new FigureImage(figure, MainWindowStyle::figureSide), 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    lines->addWidget(FormRows::text(title));
    auto* detail = new Caption;
    detail->setText(caption);
    lines->addWidget(detail);
    // The text column takes all the spare width, which keeps the figure at the leading edge.
    layout->addLayout(lines, 1);
}

} // namespace brevora
