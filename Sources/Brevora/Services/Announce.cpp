/*
 * Routes a sentence to a poster together with the object that speaks it. `post` picks that object,
 * and the announcer is a thin adapter that calls `post` without one.
 */
#include "Brevora/Services/Announce.hpp"

#include <QApplication>
#include <QWidget>

namespace brevora::Announce {

namespace {

// Keeps only the poster. The speaker is looked up again for each sentence, so it follows the
// window that is active at that moment.
class PostingAnnouncer final : public Announcer {
public:
    explicit PostingAnnouncer(std::shared_ptr<AnnouncementPoster> poster) : poster_(std::move(poster)) {}
    void announce(const std::string& text) override { post(text, nullptr, poster_); }

private:
    std::shared_ptr<AnnouncementPoster> poster_;
};

} // namespace

void post(const std::string& text, QObject* from, const std::shared_ptr<AnnouncementPoster>& poster) {
    if (text.empty() || !poster) return;
    QObject* speaker = from;
    if (!speaker) speaker = QApplication::activeWindow();
    if (!speaker) speaker = QCoreApplication::instance();
    poster->post(speaker, QString::fromStdString(text));
}

std::shared_ptr<Announcer> announcer(std::shared_ptr<AnnouncementPoster> poster) {
    return std::make_shared<PostingAnnouncer>(std::move(poster));
}

} // namespace brevora::Announce
