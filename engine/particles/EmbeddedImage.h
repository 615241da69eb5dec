#pragma once

#include <string>
#include <vector>

namespace engine {

class Texture;

/// Images carried inside text, as particle lists carry them: Base64 of an image that may be
/// gzip- or zlib-compressed.
class EmbeddedImage {
public:
    /// Skips whitespace; other bytes outside the alphabet end the data. Empty for empty input.
    static std::vector<unsigned char> decodeBase64(const std::string& text);
    /// Inflates gzip or zlib data (detected by their headers); other data is returned as it is.
    /// Empty when compressed data is corrupt or inflates past 64 MiB.
    static std::vector<unsigned char> inflate(const std::vector<unsigned char>& bytes);
    /// Base64 → inflate → PNG/JPEG texture that keeps its bytes for a context-loss reload.
    /// Null when any step fails.
    static Texture* texture(const std::string& base64);
};

}  // namespace engine
