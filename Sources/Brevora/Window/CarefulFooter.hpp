#pragma once

#include <string>
#include <vector>

#include <QWidget>

namespace brevora {

// What flagging a joint changes, worded as fully as the width allows: the first caption when it fits on one line,
// else the second on one line, else the last, wrapping as it needs.
class CarefulFooter final : public QWidget {
public:
    explicit CarefulFooter(QWidget* parent = nullptr);

    // From the most to the least detailed.
    void setCaptions(std::vector<std::string> captions);
    // The caption shown at the width.
    int chosen(int width) const;
    QString shown() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QString> captions_;
};

} // namespace brevora
