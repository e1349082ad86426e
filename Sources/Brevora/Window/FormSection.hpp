#pragma once

#include <vector>

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace brevora {

// One section of a grouped form: an optional header, the rows in a rounded inset box with a hairline between
// neighbours, and an optional footer under the box.
class FormSection final : public QWidget {
public:
    explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

    // The section takes the row; hidden rows take no room and no hairline.
    void addRow(QWidget* row);
    // Puts the row at a place among the rows, counted from 0.
    void insertRow(int index, QWidget* row);
    // Takes the one row out, deleted as `clearRows` deletes.
    void removeRow(QWidget* row);
    // Takes every row out; they are deleted once control is back in the event loop, so a row's own button may
    // ask for this.
    void clearRows();
    // Replaces the footer; null leaves none.
    void setFooter(QWidget* footer);
    QWidget* footer() const { return footer_; }
    QLabel* header() const { return header_; }

private:
    class Box;
    QLabel* header_ = nullptr;
    Box* box_ = nullptr;
    QVBoxLayout* footerLayout_ = nullptr;
    QPointer<QWidget> footer_;
};

} // namespace brevora
