#pragma once

#include <string>

#include <QLabel>

#include "BrevoraCore/Window/PaneCaption.hpp"

namespace brevora {

// Secondary text under a control: typographic quotes, the callout style, wrapping onto as many lines as it needs
// and never cut.
class Caption : public QLabel {
public:
    explicit Caption(const std::string& text = {}, QWidget* parent = nullptr);
    void setCaption(const std::string& text);
};

// A pane caption of the model's kinds, its text rendered when set.
class CaptionView final : public Caption {
public:
    explicit CaptionView(const PaneCopy::Caption& caption, QWidget* parent = nullptr);
    void display(const PaneCopy::Caption& caption);
};

} // namespace brevora
