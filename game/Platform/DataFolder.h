#pragma once
// The persistent data folder as the save files see it.

#include <string>

namespace Platform {

// Makes `folder` when it is missing. False when it cannot be made or used (a file in its place,
// no access); the first time for a folder that is one warning, after which the game plays on
// defaults and saves nothing there, without a message per file.
bool DataFolderUsable(const std::string& folder);

}  // namespace Platform
