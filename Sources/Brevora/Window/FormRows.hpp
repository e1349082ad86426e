#pragma once

#include <string>

#include <QString>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QWidget;

// The rows the panes' grouped forms are made of.
namespace brevora::FormRows {

// The label leading, the content trailing.
QWidget* labelled(QWidget* label, QWidget* content);
// A text in the body style.
QLabel* text(const QString& text);
// A title with a detail line under it in the callout style, spacing 2.
QWidget* titleWithDetail(const QString& title, QLabel*& detail, const QString& detailText);
// A switch at the trailing end of its label, read by the label's text.
QCheckBox* switchFor(const QString& spokenName);

QString fromStd(const std::string& text);

} // namespace brevora::FormRows
