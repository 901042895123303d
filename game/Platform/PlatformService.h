#pragma once
// A configuration asset that picks one of four slots by the running platform, once, when it
// has been loaded. An absent entry falls back to `general`.

#include "Platform/IService.h"
#include "engine/core/Application.h"
#include "engine/core/Asset.h"
#include "engine/core/Format.h"

namespace Platform {

template <class S>
class PlatformService : public engine::Asset, public virtual IService {
    RONDO_OBJECT(PlatformService, engine::Asset)
public:
    S general, editor, android, iOS;

    // The slot this configuration forwards to.
    const S& Chosen() const { return _platform; }
    std::string Name() const override { return engine::Format("Platform<{0}>", _platform.Name()); }

    void OnAfterLoad() override { ChoosePlatform(engine::Application::platform()); }

    // The choice for `platform`; runs at load and is not revisited.
    void ChoosePlatform(engine::RuntimePlatform platform) {
        const S* taken = &general;
        switch (platform) {
            case engine::RuntimePlatform::Editor:
                taken = &editor;
                break;
            case engine::RuntimePlatform::IPhonePlayer:
                taken = &iOS;
                break;
            case engine::RuntimePlatform::Android:
                taken = &android;
                break;
            case engine::RuntimePlatform::Other:
                break;
        }
        _platform = taken->IsValid() ? *taken : general;
    }

    static void Reflect(engine::TypeBuilder& t) {
        t.Field("general", &PlatformService::general)
            .Field("editor", &PlatformService::editor)
            .Field("android", &PlatformService::android)
            .Field("iOS", &PlatformService::iOS);
    }

private:
    S _platform;
};

}  // namespace Platform
