#pragma once

#include <functional>
#include <string>

#include <QWidget>

namespace brevora {

// The callout's content: its title over its line on the dark plate of the callout, at its own size. A click
// anywhere on it dismisses it. It reads the desktop's Increase Contrast from its `ViewContext`, so it draws the
// same inside its window and rendered alone.
class HandOffCalloutView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double titleSize = 14;
    static constexpr double lineSize = 13;
    // The line heights of the two sizes.
    static constexpr double titleHeight = 17;
    static constexpr double lineHeight = 16;
    static constexpr double spacing = 3;
    static constexpr double marginX = 16;
    static constexpr double marginY = 12;
    static constexpr double cornerRadius = 10;

    HandOffCalloutView(std::string title, std::string line, QWidget* parent = nullptr);

    // Runs on a click; nothing unless set.
    std::function<void()> dismiss;

    // The text spoken for it: the title, a space, the line.
    QString spokenText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string plainTitle_;
    std::string plainLine_;
    QString title_;
    QString line_;
};

} // namespace brevora
