/*
 * Answers the attempts of the cloud store base with plain success, without touching a file or the
 * error text.
 */
#pragma once
// Always online, always succeeds, stores nothing.

#include "Platform/CloudStore.h"

namespace Platform {

class CloudStoreNull : public CloudStore {
    RONDO_OBJECT(CloudStoreNull, CloudStore)
public:
    bool IsOnline() override { return true; }

protected:
    bool TryInitialize(std::string&) override { return true; }
    // The file is not filled, so it keeps what it held.
    bool TryDownloadData(ICloudFile&, std::string&) override { return true; }
    bool TryUploadData(ICloudFile&, std::string&) override { return true; }
};

}  // namespace Platform
