#pragma once

#include <optional>
#include <string>

#include "core/format_settings.h"

namespace durnmark {

// The separators of the user's regional settings, read once at start-up.
// It does not change or read the process-wide locale.
TFormatSettings ReadRegionalSettings();

// The separators of a named locale ("de_DE.UTF-8"); nullopt when the system
// does not have that locale.
std::optional<TFormatSettings> ReadRegionalSettingsOf(const std::string& localeName);

}  // namespace durnmark
