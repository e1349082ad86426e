#pragma once

#include <optional>
#include <string>

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

// A square still figure tinted like text, so it follows the window's appearance; an empty square of the same size
// when there is no figure, keeping rows aligned. Hidden from assistive technology: the row's text carries it.
class FigureImage final : public QWidget, public AccessibleItem {
public:
    FigureImage(std::optional<std::string> figure, int size, QWidget* parent = nullptr);

    const std::optional<std::string>& figure() const { return figure_; }
    // None: the figure stays out of the accessibility tree.
    AccessibleFacts accessibleFacts() const override { return {}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::string> figure_;
};

} // namespace brevora
