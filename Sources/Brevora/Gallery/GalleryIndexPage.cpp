/*
 * Builds the whole page as one string from the run's content: head, status line, links to the
 * groups, problems, then the groups with their sections and shots. Titles, notes, captions, file
 * names and failure lines pass through escaped, because they land in markup or in quoted
 * attributes. The links and the headings both get their ids from anchor, so the two must keep
 * using the same text.
 */
#include "Brevora/Gallery/GalleryIndexPage.hpp"

#include <cmath>
#include <ctime>

#include <QList>
#include <QString>
#include <QStringList>

namespace brevora {

namespace {

constexpr const char* head =
    "<!doctype html>\n"
    "<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Brevora snapshots</title>\n"
    "<style>\n"
    ":root { color-scheme: light dark; }\n"
    "body { font: 14px/1.45 -apple-system, BlinkMacSystemFont, \"Helvetica Neue\", sans-serif; margin: 24px;\n"
    "       background: #f2f2f4; color: #1d1d1f; }\n"
    "@media (prefers-color-scheme: dark) { body { background: #161618; color: #f2f2f4; }\n"
    "       figure { background: #232326 !important; } p.note, figcaption { color: #a1a1a6 !important; } }\n"
    "h1 { font-size: 24px; margin: 0 0 4px; } h2 { font-size: 22px; margin: 40px 0 4px; }\n"
    "h3 { font-size: 17px; margin: 24px 0 4px; }\n"
    "p.note { color: #6e6e73; max-width: 70em; margin: 0 0 12px; }\n"
    "nav a { margin-right: 14px; }\n"
    ".grid { display: grid; gap: 16px; }\n"
    "figure { margin: 0; background: #fff; border-radius: 10px; padding: 8px; }\n"
    "figure img { width: 100%; height: auto; display: block; border-radius: 6px; }\n"
    "figcaption { margin-top: 6px; color: #6e6e73; font-size: 13px; }\n"
    "ul.failures { color: #c00; }\n"
    "</style></head><body>\n"
    "<h1>Brevora, every state</h1>\n";

// The commit appears only when the environment names one, cut to its first ten characters. The
// finished flag picks the ending: a page written between groups says that the run stopped, which
// holds if the process ends before the page is written again.
std::string statusLine(const GalleryIndexPage::Content& content) {
    std::string commit;
    if (const auto sha = content.environment.find("GITHUB_SHA"); sha != content.environment.end())
        commit = GalleryIndexPage::escaped(" \u00B7 commit " + sha->second.substr(0, 10));
    const std::string seconds = std::to_string(GalleryAll::wholeSeconds(content.elapsed));
    const std::string rendered =
        "<p class=\"note\">Rendered " + GalleryIndexPage::escaped(GalleryIndexPage::utcStamp(content.started)) + commit;
    if (content.finished) return rendered + ", in " + seconds + " s.</p>\n";
    return rendered + ", stopped after " + seconds +
           " s, before every group was drawn: those below are complete.</p>\n";
}

} // namespace

std::string GalleryIndexPage::page(const Content& content) {
    std::string text = head;
    text += statusLine(content);
    text += "<nav>";
    for (const auto& group : content.groups)
        text += "<a href=\"#" + escaped(anchor(group.title)) + "\">" + escaped(group.title) + "</a>";
    text += "</nav>\n";
    // The heading is left out along with the list, so a run without failures shows no trace of
    // this part.
    if (!content.failures.empty()) {
        text += "<h2>Problems</h2><ul class=\"failures\">";
        for (const auto& failure : content.failures) text += "<li>" + escaped(failure) + "</li>";
        text += "</ul>\n";
    }
    for (const auto& group : content.groups) {
        text += "<h2 id=\"" + escaped(anchor(group.title)) + "\">" + escaped(group.title) + "</h2>\n";
        // A group of one section named like itself needs no second heading.
        const bool alone = group.sections.size() == 1 && group.sections.front().title == group.title;
        for (const auto& section : group.sections) {
            // The id joins both titles, so sections with the same title in two groups get
            // different ids: "Window" and "Light" give "window-light".
            if (!alone)
                text += "<h3 id=\"" + escaped(anchor(group.title + " " + section.title)) + "\">" +
                        escaped(section.title) + "</h3>\n";
            text += "<p class=\"note\">" + escaped(section.note) + "</p>\n";
            // The browser fits as many columns of at least this width as it can and shares out the
            // rest. With a width of 380 and the 16 px gap, a 1100 px grid holds two columns of 542
            // px, as three would need 1172 px.
            text += "<div class=\"grid\" style=\"grid-template-columns: repeat(auto-fill, minmax(" +
                    std::to_string(section.width) + "px, 1fr))\">\n";
            for (const auto& shot : section.shots) {
                const std::string file = escaped(shot.file);
                const std::string caption = escaped(shot.caption);
                text += "<figure><a href=\"" + file + "\"><img src=\"" + file + "\" alt=\"" + caption +
                        "\" loading=\"lazy\"></a><figcaption>" + caption + "</figcaption></figure>\n";
            }
            text += "</div>\n";
        }
    }
    text += "</body></html>\n";
    return text;
}

std::string GalleryIndexPage::escaped(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    // Each input character is looked at once, so the ampersand of an entity just written is not
    // escaped again: "<&" becomes "&lt;&amp;". The bytes of longer UTF-8 characters match none of
    // the cases and pass through unchanged.
    for (const char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        default: result += c;
        }
    }
    return result;
}

std::string GalleryIndexPage::anchor(std::string_view text) {
    const QString lower = QString::fromUtf8(text.data(), qsizetype(text.size())).toLower();
    QStringList pieces;
    QString piece;
    // Whole code points are tested, since a letter outside the basic plane takes two QChars that
    // are not letters on their own. "Install & Menu 2" becomes "install-menu-2": a run of
    // separators ends one piece and adds no empty ones.
    for (const char32_t point : lower.toUcs4()) {
        if (QChar::isLetterOrNumber(point)) {
            piece += QString::fromUcs4(&point, 1);
        } else if (!piece.isEmpty()) {
            pieces << piece;
            piece.clear();
        }
    }
    // Text that ends in a letter or number leaves its last piece still open here.
    if (!piece.isEmpty()) pieces << piece;
    return pieces.join(u'-').toStdString();
}

std::string GalleryIndexPage::utcStamp(Date date) {
    // Rounding down keeps times before 1970 in the right second: -0.5 becomes -1, which is
    // 1969-12-31T23:59:59Z.
    const auto seconds = std::time_t(std::floor(date.unixSeconds()));
    std::tm parts{};
    // A time whose year does not fit the calendar fields gives an empty stamp.
    if (!gmtime_r(&seconds, &parts)) return {};
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return std::string(text, length);
}

} // namespace brevora
