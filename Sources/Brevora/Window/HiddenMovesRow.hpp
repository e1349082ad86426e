#pragma once

#include <QAbstractButton>

namespace brevora {

// The Exercises pane's way into the hidden exercises: the row's title, and trailing the number hidden with a
// chevron. The whole row is the button.
class HiddenMovesRow final : public QAbstractButton {
public:
    explicit HiddenMovesRow(QWidget* parent = nullptr);

    void setCount(std::int64_t count);
    std::int64_t count() const { return count_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t count_ = 0;
};

} // namespace brevora
