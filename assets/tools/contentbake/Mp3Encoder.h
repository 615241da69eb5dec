#pragma once

#include <string>

namespace contentbake {

/// Encodes the generator's WAV music into MP3 through libsndfile and puts an ID3v2 tag in front:
/// the content check accepts an ".mp3" only when its first bytes hold "ID3", and libsndfile's
/// encoder writes none itself.
class Mp3Encoder {
public:
    /// Encodes `wavPath` into `mp3Path` with `title` in the tag. False on any read or write failure.
    static bool encode(const std::string& wavPath, const std::string& mp3Path, const std::string& title);
};

}  // namespace contentbake
