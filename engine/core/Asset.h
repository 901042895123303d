#pragma once
// A configuration asset: a content file with a type and fields, shared by reference by every
// object that names its path. OnAfterLoad runs once its fields are read, then OnEnable.

#include <memory>
#include <string>

#include "engine/core/Reflection.h"

namespace engine {

class Asset : public Object {
    RONDO_OBJECT(Asset, Object)
public:
    Asset() = default;
    ~Asset() override = default;

    // Path relative to the content folder, empty for assets made at run time.
    const std::string& path() const { return _path; }

    virtual void OnAfterLoad() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}

private:
    friend class AssetDatabase;
    std::string _path;
};

}  // namespace engine
