#pragma once
// What a request meets when no service is configured for it: an empty slot, a slot of the
// wrong kind, or no active locator. Each one says so in the engine log and fails safely
// (no file is read or written, the cloud answers with an error), so a configuration
// mistake never looks like success and never crashes.

#include "Platform/ICloudStore.h"
#include "Platform/IFileManager.h"
#include "Platform/IInitializer.h"
#include "Platform/ILocale.h"
#include "Platform/ILogger.h"

namespace Platform {

// The engine log; nothing is reported, so logging never loops on itself.
ILogger& MissingLogger();
// `who` names the asker in the error line ("Locator", "FileManagerPreviewable").
IFileManager& MissingFileManager(const std::string& who);
ICloudStore& MissingCloudStore(const std::string& who);
ILocale& MissingLocale(const std::string& who);
IInitializer& MissingInitializer(const std::string& who);

}  // namespace Platform
