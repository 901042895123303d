/*
 * Encodes text, turns it into Base64 and encodes that again; Decode undoes these steps in reverse,
 * and the inherited code adds the length field.
 */
#include "Platform/Native/FileManagerObfuscator.h"

#include "Platform/Exception.h"

namespace Platform::Native {

RONDO_REGISTER(FileManagerObfuscator);

engine::Bytes FileManagerObfuscator::Encode(const std::string& content) const {
    std::string base64 = engine::Text::ToBase64(EncodeText(Encoder(), content));
    return EncodeText(Encoder(), base64);
}

std::string FileManagerObfuscator::Decode(const engine::Bytes& bytes) const {
    std::string base64 = DecodeText(Encoder(), bytes);
    engine::Bytes inner;
    // DecodeText replaces bad sequences instead of failing, so this is the first step that rejects
    // a damaged body.
    if (!engine::Text::FromBase64(base64, inner))
        throw Exception("the content is not a valid Base-64 string");
    return DecodeText(Encoder(), inner);
}

}  // namespace Platform::Native
