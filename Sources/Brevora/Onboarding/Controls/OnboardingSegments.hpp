#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

class OnboardingButton;

// A row of mutually exclusive capsule segments in a capsule of their own. Each segment is a button that calls
// `select` with its position, also when it is the selection already. The whole row is one group with the label.
class OnboardingSegments : public QWidget, public AccessibleItem {
public:
    static constexpr double padding = 3;
    static constexpr double spacing = 2;
    static constexpr double segmentHeight = 28;
    static constexpr double margin = 6;

    OnboardingSegments(const std::vector<std::string>& titles, std::string label, QWidget* parent = nullptr);

    void setSelect(std::function<void(std::size_t)> select) { select_ = std::move(select); }
    // Positions out of range select or focus nothing.
    void setSelection(std::optional<std::size_t> index);
    void setFocusedIndex(std::optional<std::size_t> index);
    std::optional<std::size_t> focusedIndex() const { return focused_; }

    QSizeF controlSize() const { return {width() - 2 * margin, height() - 2 * margin}; }
    void placeControl(QPointF topLeft);
    OnboardingButton& segment(std::size_t index) const;
    std::size_t count() const { return segments_.size(); }

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string label_;
    std::vector<OnboardingButton*> segments_;
    QWidget* ringLayer_ = nullptr;
    std::optional<std::size_t> focused_;
    std::function<void(std::size_t)> select_;
};

// The segments over values of any comparable type.
template <class Option>
class OnboardingSegmentsOf final : public OnboardingSegments {
public:
    OnboardingSegmentsOf(std::vector<std::pair<Option, std::string>> options, std::string label,
                         std::function<void(Option)> select, QWidget* parent = nullptr)
        : OnboardingSegments(titles(options), std::move(label), parent), options_(std::move(options)) {
        setSelect([this, select = std::move(select)](std::size_t index) { select(options_[index].first); });
    }

    void setChoice(const Option& selection, const std::optional<Option>& focused) {
        setSelection(indexOf(selection));
        setFocusedIndex(focused ? indexOf(*focused) : std::nullopt);
    }

private:
    static std::vector<std::string> titles(const std::vector<std::pair<Option, std::string>>& options) {
        std::vector<std::string> result;
        for (const auto& option : options) result.push_back(option.second);
        return result;
    }
    std::optional<std::size_t> indexOf(const Option& value) const {
        for (std::size_t i = 0; i < options_.size(); ++i)
            if (options_[i].first == value) return i;
        return std::nullopt;
    }

    std::vector<std::pair<Option, std::string>> options_;
};

} // namespace brevora
