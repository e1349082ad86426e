#pragma once

#include <string>

#include <QWidget>

class QCheckBox;

namespace brevora {

// A switch for one piece of equipment, labelled with its figure, name and line, and read as one spoken label.
class KitToggle final : public QWidget {
public:
    KitToggle(const std::string& figure, const QString& title, const QString& caption, const QString& spoken,
              QWidget* parent = nullptr);

    QCheckBox* toggle() const { return toggle_; }
    // Shows the model's value without reporting a change.
    void setOn(bool on);

private:
    QCheckBox* toggle_;
};

} // namespace brevora
