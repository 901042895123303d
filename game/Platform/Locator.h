#pragma once
// The one place through which game code reaches the logger, the file manager, the cloud
// store and the locale. The first locator to become active and enabled holds the instance
// role until it is disabled; a second one enabled meanwhile is ignored.

#include "Framework/SingletonBehavior.h"
#include "Platform/SerializedCloudStore.h"
#include "Platform/SerializedFileManager.h"
#include "Platform/SerializedLocale.h"
#include "Platform/SerializedLogger.h"

namespace Platform {

class Locator;
using LocatorBase = SingletonBehavior<Locator>;

class Locator : public LocatorBase {
    RONDO_OBJECT(Locator, LocatorBase)
public:
    SerializedLogger logger;
    SerializedFileManager file;
    SerializedCloudStore cloud;
    SerializedLocale locale;

    // The services of the current instance's slots. Without an instance, or with an empty
    // slot, the request is logged as an error and meets a service that fails safely.
    static IFileManager& File();
    static ILogger& Logger();
    static ICloudStore& Cloud();
    static ILocale& Locale();

    static void Reflect(engine::TypeBuilder& t);

protected:
    // Called each time this object takes the instance role; the locator needs nothing here.
    void Initialized() override {}
};

}  // namespace Platform
