#pragma once

#include <memory>
#include <optional>

#include "BrevoraCore/Window/InstallCopy.hpp"
#include "Brevora/Widgets/Appearance.hpp"

#include <QIcon>
#include <QWidget>

class QMessageBox;
class QProgressBar;

namespace brevora {

// The small window shown while the application installs itself: its icon, "Installing Brevora…" and a bar.
// It has no window buttons: the user cannot close it, only move it by its background. Built unshown.
class InstallPanel final : public QWidget {
    Q_OBJECT

public:
    explicit InstallPanel(const QIcon& icon, Appearance appearance = Appearance::light, QWidget* parent = nullptr);

    // The bar: indeterminate (a busy bar) at first, then switched by the run.
    QProgressBar* bar() const { return bar_; }

    // Raises the window, the bar busy while it has no fraction.
    void present();
    // A fraction clamped to 0…1, or nothing for a busy bar.
    void showProgress(std::optional<double> fraction);

    // The failure alert, unshown, in the look of the window it opens over (the panel; light over none): the
    // open-folder button is the default, Cancel answers Escape.
    static std::unique_ptr<QMessageBox> makeAlert(InstallCopy::Failure failure, const QWidget* over = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QProgressBar* bar_;
};

} // namespace brevora
