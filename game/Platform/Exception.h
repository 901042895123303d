#pragma once
// The plain failure of the service layer, and the names under which failures are logged.

#include <exception>
#include <stdexcept>
#include <string>

namespace Platform {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The unqualified class name of a failure: "Exception", "runtime_error".
std::string ExceptionClassName(const std::exception& e);
// Its namespace with dots: "Platform", "std.filesystem"; empty at global scope.
std::string ExceptionNamespace(const std::exception& e);

}  // namespace Platform
