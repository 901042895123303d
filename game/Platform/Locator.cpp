#include "Platform/Locator.h"

#include "Platform/MissingServices.h"

namespace Platform {

engine::Ref<Locator> Locator::_instance;

void Locator::Reflect(engine::TypeBuilder& t) {
    t.Field("logger", &Locator::logger)
        .Field("file", &Locator::file)
        .Field("cloud", &Locator::cloud)
        .Field("locale", &Locator::locale);
}
RONDO_REGISTER(Locator);

void Locator::SetIsInstance(bool value) {
    if (value) {
        if (_instance) return;
        _instance = engine::Ref<Locator>(this);
        Initialized();
    } else if (_instance.get() == this) {
        _instance.Reset();
    }
}

void Locator::Awake() {
    if (isActiveAndEnabled()) SetIsInstance(true);
}
void Locator::OnEnable() {
    SetIsInstance(true);
}
void Locator::OnDisable() {
    SetIsInstance(false);
}
void Locator::OnDestroy() {
    SetIsInstance(false);
}

IFileManager& Locator::File() {
    Locator* l = Instance();
    if (l && l->file.Service()) return *l->file.Service();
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
