#pragma once

#include <QWidget>

namespace brevora {

// A small outlined tag beside a name ("Beta"); read by its text.
class TagView final : public QWidget {
public:
    explicit TagView(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace brevora
