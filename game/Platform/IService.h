#pragma once
// The root of every service kind: a name for log tags and start-up lines.

#include <string>

namespace Platform {

class IService {
public:
    virtual ~IService() = default;
    virtual std::string Name() const = 0;
};

}  // namespace Platform
