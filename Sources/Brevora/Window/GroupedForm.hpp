#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace brevora {

class FormSection;

// A pane's settings as a column of rounded sections, scrolling when the window is short.
class GroupedForm final : public QScrollArea {
public:
    explicit GroupedForm(QWidget* parent = nullptr);

    FormSection* addSection(const QString& header = {});
    // The column inside the scroll area.
    QWidget* content() const { return content_; }

private:
    QWidget* content_;
    QVBoxLayout* column_;
};

} // namespace brevora
