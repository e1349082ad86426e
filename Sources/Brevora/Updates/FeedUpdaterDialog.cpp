/*
 * Puts the updater's offer and results to the user in message boxes over the active window. The
 * two notices share a helper with a single button, while the offer builds its own box because its
 * answer matters. Each call returns only once its box has closed, and the application's events go
 * on being handled meanwhile.
 */
#include "Brevora/Updates/FeedUpdaterDialog.hpp"

#include "BrevoraCore/Localization/Generated/AppStrings.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace brevora {

namespace {

namespace Texts = Strings::App::Update;

QString text(const std::string& value) { return QString::fromStdString(value); }

void inform(QMessageBox::Icon icon, const std::string& title, const std::string& detail) {
    QMessageBox box(icon, text(Texts::title()), text(title), QMessageBox::NoButton, QApplication::activeWindow());
    box.setInformativeText(text(detail));
    box.addButton(text(Texts::ok()), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

bool FeedUpdaterDialog::offerUpdate(const std::string& version) {
    QMessageBox box(QMessageBox::Information, text(Texts::title()), text(Texts::available(version)),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setInformativeText(text(Texts::availableDetail()));
    QPushButton* install = box.addButton(text(Texts::installAndRelaunch()), QMessageBox::AcceptRole);
    box.addButton(text(Texts::later()), QMessageBox::RejectRole);
    box.setDefaultButton(install);
    box.exec();
    // Compared by button, so closing the box with Escape counts as declining, like the later
    // button.
    return box.clickedButton() == install;
}

void FeedUpdaterDialog::upToDate() {
    inform(QMessageBox::Information, Texts::upToDate(), Texts::upToDateDetail());
}

void FeedUpdaterDialog::failed(const std::string& reason) {
    inform(QMessageBox::Warning, Texts::failed(), Texts::failedDetail(reason));
}

} // namespace brevora
