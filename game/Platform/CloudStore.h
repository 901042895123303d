#pragma once
// Base of the cloud stores: turns a try-and-report operation into the callback form, and
// any failure inside it (a success callback included) into an error text
// "{context} Error ({class}): {message}".

#include "Platform/ICloudStore.h"
#include "Platform/ScriptableService.h"

namespace Platform {

class CloudStore : public ScriptableService, public ICloudStore {
    RONDO_OBJECT(CloudStore, ScriptableService)
public:
    void Initialize(Action onComplete, ErrorAction onError) override;
    void DownloadData(ICloudFile& syncedData, Action onLoaded, ErrorAction onError) override;
    void UploadData(ICloudFile& syncedData, Action onComplete, ErrorAction onError) override;

    static std::string GetErrorString(const std::string& context, const std::exception& ex);

protected:
    // The operations with an error slot: true on success, else false with `error` set.
    virtual bool TryInitialize(std::string& error) = 0;
    virtual bool TryDownloadData(ICloudFile& syncedData, std::string& error) = 0;
    virtual bool TryUploadData(ICloudFile& syncedData, std::string& error) = 0;

    virtual void InitializeSuccessProcedure(const Action& onComplete, const ErrorAction& onError);
    virtual void DownloadSuccessProcedure(ICloudFile& syncedData, const Action& onComplete,
                                          const ErrorAction& onError);
    virtual void UploadSuccessProcedure(ICloudFile& syncedData, const Action& onComplete,
                                        const ErrorAction& onError);
    virtual void HandleException(const std::string& context, const std::exception& ex,
                                 const Action& onComplete, const ErrorAction& onError);
    // Whether a failure counts as success; none does here.
    virtual bool HandleException(const std::exception&) { return false; }

    // Fails with "CloudStore is offline" when the store is not online.
    void AssertConnection();

private:
    template <class Try, class Succeed>
    void Run(const char* context, Try&& attempt, Succeed&& succeed, const Action& onComplete,
             const ErrorAction& onError);
};

}  // namespace Platform
