/*
 * Builds widgets for the rows of a form; they come without a parent, so the caller must put them
 * in a section or layout that takes them over.
 */
#include "Brevora/Window/FormRows.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Brevora/Window/Caption.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"
#include "Brevora/Window/WindowSwitch.hpp"

namespace brevora::FormRows {

QWidget* labelled(QWidget* label, QWidget* content) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The stretch gives the label the spare width and pushes the content to the right edge at its
    // own size; with null content the label has the whole row.
    layout->addWidget(label, 1);
    if (content) layout->addWidget(content, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

QLabel* text(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(MainWindowStyle::body());
    label->setWordWrap(true);
    return label;
}

QWidget* titleWithDetail(const QString& title, QLabel*& detail, const QString& detailText) {
    auto* stack = new QWidget;
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(text(title));
    auto* line = new Caption();
    line->setText(detailText);
    layout->addWidget(line);
    // Handed back so the caller can change the text later; the stack still owns it.
    detail = line;
    return stack;
}

QCheckBox* switchFor(const QString& spokenName) { return new WindowSwitch(spokenName); }

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

} // namespace brevora::FormRows
