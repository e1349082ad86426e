#pragma once

#include <QWidget>

namespace brevora {

// The flat backdrop a snapshot draws behind the sidebar, where a desktop would show its translucent material.
class SnapshotPlate : public QWidget {
public:
    explicit SnapshotPlate(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brevora
