#pragma once

#include <string>

#include "BrevoraCore/Glossary/Joint.hpp"
#include "BrevoraCore/Localization/MessageArgument.hpp"

// The texts of the careful-with summaries and the joint names, rendered in the current localization; the English
// text stands in while the text tables lack a key.
namespace brevora::CarefulWithTexts {

std::string render(const std::string& key, const std::string& english, const MessageArguments& arguments = {});

std::string jointLabel(Joint joint);
std::string captionSkipsAndEases(const std::string& joint, const std::string& skipped, const std::string& eased);
std::string captionSkips(const std::string& joint, const std::string& skipped);
std::string captionEases(const std::string& joint, const std::string& eased);
std::string captionTips(const std::string& joint, const std::string& cued);
std::string captionNoChange(const std::string& joint);
std::string detailSkips(const std::string& exercises);
std::string detailEases(const std::string& exercises);
std::string detailTips(const std::string& exercises);
std::string detailNoChange();
std::string count(std::int64_t count);
std::string more(std::int64_t count);

} // namespace brevora::CarefulWithTexts
