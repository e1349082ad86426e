#include <QAccessible>
#include <gtest/gtest.h>

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/AppWindow.hpp"

namespace brevora {
namespace {

TEST(AccessibleWindows, OurWindowsAreFramesOrDialogsNamedByTitleElseByTheApplicationsName) {
    Accessible::install();
    AppWindow titled;
    titled.setWindowTitle("Exercises");
    QWidget untitled;
    QWidget dialog(nullptr, Qt::Dialog);
    dialog.setWindowTitle("Erase");

    struct Case {
        QWidget* window;
        QAccessible::Role role;
        const char* name;
    };
    for (const Case& c : {Case{&titled, QAccessible::Window, "Exercises"}, Case{&untitled, QAccessible::Window, "Brevora"},
                          Case{&dialog, QAccessible::Dialog, "Erase"}}) {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(c.window);
        EXPECT_EQ(window->role(), c.role) << c.name;
        EXPECT_EQ(window->text(QAccessible::Name), c.name);
    }
}

} // namespace
} // namespace brevora
