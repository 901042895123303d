/*
 * Collects load errors, each prefixed with the place being read.
 */
#include "engine/core/LoadContext.h"

namespace engine {

std::string LoadContext::Where() const {
    std::string w = file;
    if (!objectName.empty()) w += ": object '" + objectName + "'";
    // The separator depends on whether an object came before: "f: field 'x'" or "f: object 'o',
    // field 'x'".
    if (!fieldName.empty()) w += (objectName.empty() ? ": field '" : ", field '") + fieldName + "'";
    return w;
}

void LoadContext::Error(const std::string& message) {
    errors.push_back(Where() + ": " + message);
}

}  // namespace engine
