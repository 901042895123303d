#pragma once
// Base of the locales.

#include "Platform/ILocale.h"
#include "Platform/ScriptableService.h"

namespace Platform {

class Locale : public ScriptableService, public ILocale {
    RONDO_OBJECT(Locale, ScriptableService)
};

}  // namespace Platform
