#pragma once

#include <string>

#include <QWidget>

namespace brevora {

// A piece of equipment: its still figure, its name and one line under it.
class KitLabel final : public QWidget {
public:
    KitLabel(const std::string& figure, const QString& title, const QString& caption, QWidget* parent = nullptr);
};

} // namespace brevora
