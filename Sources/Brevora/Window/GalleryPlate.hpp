#pragma once

#include <QWidget>

namespace brevora {

// The flat backdrop the gallery draws behind the sidebar, where a desktop would show its translucent material.
class GalleryPlate : public QWidget {
public:
    explicit GalleryPlate(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brevora
