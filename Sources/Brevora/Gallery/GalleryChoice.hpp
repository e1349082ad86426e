#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Brevora/Gallery/GalleryOptions.hpp"

namespace brevora {

// Which of the gallery's files a run draws. "BREVORA_SNAPSHOT_ONLY" lists beginnings of file names split at ","
// (empty pieces dropped): only the files one of them begins are drawn, and a group none of them can reach is not
// set up at all. Without the variable, or with nothing in it, every file is drawn. Pure.
class GalleryChoice {
public:
    static constexpr const char* variable = "BREVORA_SNAPSHOT_ONLY";

    static GalleryChoice from(const GalleryEnvironment& environment);
    explicit GalleryChoice(std::vector<std::string> beginnings = {}) : beginnings_(std::move(beginnings)) {}

    // One of the beginnings starts the name.
    bool draws(std::string_view file) const;
    // Some name that starts with the prefix may be drawn: a beginning and the prefix agree as far as the shorter
    // of the two goes.
    bool reaches(std::string_view prefix) const;

private:
    std::vector<std::string> beginnings_;
};

} // namespace brevora
