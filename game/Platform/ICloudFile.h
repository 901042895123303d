#pragma once
// A file that a cloud store can fill or read.

#include <string>

#include "engine/core/Text.h"

namespace Platform {

class ICloudFile {
public:
    virtual ~ICloudFile() = default;
    virtual std::string SavePath() const = 0;
    virtual std::string Serialized() const = 0;
    virtual void SetSerialized(const std::string& text) = 0;
    virtual engine::Bytes Binary() const = 0;
    virtual void SetBinary(const engine::Bytes& bytes) = 0;
};

}  // namespace Platform
