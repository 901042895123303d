#pragma once
// Keeps the cloud copies in a folder of the device ("CloudStoreLocal" in the persistent data
// folder), written through the configured file manager, so they share its encoding.

#include "Platform/CloudStore.h"

namespace Platform {

class CloudStoreLocal : public CloudStore {
    RONDO_OBJECT(CloudStoreLocal, CloudStore)
public:
    std::string LocalStorePath = "CloudStoreLocal";
    bool simulateOffline = false;

    bool IsOnline() override { return !simulateOffline; }
    // The store's folder; empty until Initialize.
    const std::string& RootPath() const { return _rootPath; }

    static void Reflect(engine::TypeBuilder& t);

protected:
    bool TryInitialize(std::string& error) override;
    bool TryDownloadData(ICloudFile& syncedData, std::string& error) override;
    bool TryUploadData(ICloudFile& syncedData, std::string& error) override;

private:
    std::string CopyPath(const ICloudFile& syncedData) const;
    std::string _rootPath;
};

}  // namespace Platform
