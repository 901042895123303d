#pragma once
// The plain slot type for a service of kind ILocale.

#include "Platform/ILocale.h"
#include "Platform/SerializedService.h"

namespace Platform {

class SerializedLocale : public SerializedService<ILocale> {
public:
    using SerializedService<ILocale>::SerializedService;
    const char* KindName() const override { return "ILocale"; }
};

}  // namespace Platform
