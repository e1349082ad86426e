/*
 * Word-wrapped labels for secondary text, which pass each text through ScreenTypography before it
 * is shown, at construction and on later updates alike.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Window/Caption.hpp"

#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

Caption::Caption(const std::string& text, QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
    // Keeps characters such as < and & in a caption from being read as markup.
    setTextFormat(Qt::PlainText);
    setFont(MainWindowStyle::callout());
    // Minimum makes the hinted height the least a layout should give.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The window's palette carries the secondary colour of its appearance.
    setForegroundRole(QPalette::PlaceholderText);
    setCaption(text);
}

void Caption::setCaption(const std::string& text) { setText(QString::fromStdString(ScreenTypography::set(text))); }

CaptionView::CaptionView(const PaneCopy::Caption& caption, QWidget* parent) : Caption(caption.text(), parent) {}

void CaptionView::display(const PaneCopy::Caption& caption) { setCaption(caption.text()); }

} // namespace brevora
