#pragma once

#include <vector>

#include <QLayout>

namespace brevora {

// Widgets left to right in rows, a new row when the next no longer fits, each at its own size hint and centred
// in its row's height. Its height follows the width it is given; its hint is everything on one row.
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6, int lineSpacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The size of the rows in the width: the widest row, never the width itself.
    QSize sizeFor(double width) const;

private:
    std::vector<QLayoutItem*> visibleItems() const;

    std::vector<QLayoutItem*> items_;
    int spacing_;
    int lineSpacing_;
};

} // namespace brevora
