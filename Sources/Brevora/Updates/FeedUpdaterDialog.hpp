#pragma once

#include "Brevora/Updates/FeedUpdater.hpp"

namespace brevora {

// The updater's own dialog as message boxes, each modal until answered.
class FeedUpdaterDialog final : public FeedUpdater::Dialog {
public:
    bool offerUpdate(const std::string& version) override;
    void upToDate() override;
    void failed(const std::string& reason) override;
};

} // namespace brevora
