#pragma once
// Which of the game's languages to show.

#include "Platform/IService.h"
#include "Platform/Language.h"

namespace Platform {

class ILocale : public virtual IService {
public:
    virtual Language GetLanguage() = 0;
};

}  // namespace Platform
