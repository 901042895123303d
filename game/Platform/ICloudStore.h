#pragma once
// A copy of saved data kept away from the device. Exactly one of the success or error
// callbacks answers each request (both only when the success callback itself fails).

#include <functional>
#include <string>

#include "Platform/ICloudFile.h"
#include "Platform/IService.h"

namespace Platform {

using Action = std::function<void()>;
using ErrorAction = std::function<void(const std::string&)>;

class ICloudStore : public virtual IService {
public:
    virtual bool IsOnline() = 0;
    virtual void Initialize(Action onComplete, ErrorAction onError) = 0;
    virtual void DownloadData(ICloudFile& syncedData, Action onLoaded, ErrorAction onError) = 0;
    virtual void UploadData(ICloudFile& syncedData, Action onComplete, ErrorAction onError) = 0;
};

}  // namespace Platform
