#pragma once

#include <optional>

#include <QAbstractButton>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

// A toggle drawn as a capsule: the accent behind a white label when on, a faint fill when off. A click asks for
// the other state through `flipped`; the owner decides and sets it, so a refused change never shows.
class Chip final : public QAbstractButton, public AccessibleItem {
    Q_OBJECT
public:
    explicit Chip(const QString& text, std::optional<double> minWidth = std::nullopt, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    AccessibleFacts accessibleFacts() const override;

Q_SIGNALS:
    void flipped(bool wanted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<double> minWidth_;
    bool on_ = false;
};

} // namespace brevora
