#include "Platform/Locator.h"

#include "Platform/MissingServices.h"

namespace Platform {

void Locator::Reflect(engine::TypeBuilder& t) {
    t.Field("logger", &Locator::logger)
        .Field("file", &Locator::file)
        .Field("cloud", &Locator::cloud)
        .Field("locale", &Locator::locale);
}
RONDO_REGISTER(Locator);

IFileManager& Locator::File() {
    Locator* l = Instance();
    if (l && l->file.Service()) return *l->file.Service();
    // The argument tells the two causes apart: an empty slot, or no instance at all.
    return MissingFileManager(l ? "Locator.file" : "Locator (no active instance)");
}

ILogger& Locator::Logger() {
    Locator* l = Instance();
    if (l && l->logger.Service()) return *l->logger.Service();
    return MissingLogger();
}

ICloudStore& Locator::Cloud() {
    Locator* l = Instance();
    if (l && l->cloud.Service()) return *l->cloud.Service();
    return MissingCloudStore(l ? "Locator.cloud" : "Locator (no active instance)");
}

ILocale& Locator::Locale() {
    Locator* l = Instance();
    if (l && l->locale.Service()) return *l->locale.Service();
    return MissingLocale(l ? "Locator.locale" : "Locator (no active instance)");
}

}  // namespace Platform
